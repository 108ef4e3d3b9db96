# kavix_shift_jis_sources(<target> <source>...)
#
# Adds the sources to the target as copies whose plain narrow literals hold
# Shift-JIS bytes (code page 932) as escapes, made at build time from the
# UTF-8 originals. Quoted includes still find the headers beside each
# original.
set(KAVIX_SJIS_LITERALS ${CMAKE_CURRENT_LIST_DIR}/sjis-literals.py)

function(kavix_shift_jis_sources target)
  foreach(source IN LISTS ARGN)
    get_filename_component(original ${source} ABSOLUTE)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${original})
    set(copy ${PROJECT_BINARY_DIR}/shift-jis/${relative})
    get_filename_component(original_dir ${original} DIRECTORY)
    add_custom_command(OUTPUT ${copy}
      COMMAND ${Python3_EXECUTABLE} ${KAVIX_SJIS_LITERALS} ${original} ${copy}
      DEPENDS ${original} ${KAVIX_SJIS_LITERALS}
      COMMENT "Shift-JIS literals of ${relative}"
      VERBATIM)
    target_sources(${target} PRIVATE ${copy})
    set_source_files_properties(${copy} TARGET_DIRECTORY ${target} PROPERTIES
      INCLUDE_DIRECTORIES ${original_dir})
  endforeach()
endfunction()

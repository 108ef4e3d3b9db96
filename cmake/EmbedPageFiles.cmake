# cmake -DOUTPUT=<file.cpp> -DFILES=<path>!<path>... -P EmbedPageFiles.cmake
#
# Writes a C++ source that holds each file's bytes and defines PageFiles()
# (songbook/PageFiles.h): the song book's page compiled into the program.
# index.html is served as "/", every other file under its own name; the
# content type follows the extension.
string(REPLACE "!" ";" files "${FILES}")
set(arrays "")
set(entries "")
set(number 0)
foreach(file IN LISTS files)
  get_filename_component(name "${file}" NAME)
  get_filename_component(extension "${file}" LAST_EXT)
  if(name STREQUAL "index.html")
    set(url "/")
  else()
    set(url "/${name}")
  endif()
  if(extension STREQUAL ".html")
    set(type "text/html; charset=utf-8")
  elseif(extension STREQUAL ".js")
    set(type "text/javascript; charset=utf-8")
  elseif(extension STREQUAL ".css")
    set(type "text/css; charset=utf-8")
  else()
    message(FATAL_ERROR "no content type for ${name}")
  endif()
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" length)
  math(EXPR size "${length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND arrays "constexpr char kFile${number}[] = {${bytes}'\\0'};\n")
  string(APPEND entries "    { \"${url}\", \"${type}\", std::string_view(kFile${number}, ${size}) },\n")
  math(EXPR number "${number} + 1")
endforeach()
file(WRITE "${OUTPUT}" "// Generated from the song book's page files at build time; do not edit.\n\
#include \"songbook/PageFiles.h\"\n\nnamespace {\n\n${arrays}\n\
constexpr PageFile kPageFiles[] = {\n${entries}};\n\n} // namespace\n\n\
std::span<const PageFile> PageFiles()\n{\n    return kPageFiles;\n}\n")

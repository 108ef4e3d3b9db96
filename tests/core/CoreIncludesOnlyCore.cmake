# Compiles every file of the core on its own, with only the core's include
# root and the generated headers on the path: a core file that reaches for
# a header of the layers above it, or for Qt, fails here in any build.
file(GLOB_RECURSE files RELATIVE ${CORE} ${CORE}/*.h ${CORE}/*.cpp)
list(SORT files)
set(failed "")
foreach(file IN LISTS files)
  execute_process(
    COMMAND ${CXX} -std=c++20 -fsyntax-only -x c++ -I${CORE} -I${GENERATED} ${CORE}/${file}
    RESULT_VARIABLE status
    ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    string(APPEND failed "${file}:\n${errors}\n")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "core files that need more than the core:\n${failed}")
endif()
list(LENGTH files count)
message(STATUS "${count} core files compile with the core's include root alone")

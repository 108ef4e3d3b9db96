# Runs kavixctl with ARGS (a ;-list) and checks its exit status against
# STATUS and, when EXPECTED is given, its standard output against that file.
execute_process(
  COMMAND ${KAVIXCTL} ${ARGS}
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status)
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}\n${err}")
endif()
if(DEFINED EXPECTED)
  file(READ ${EXPECTED} expected)
  if(NOT out STREQUAL expected)
    file(WRITE ${OUTPUT} "${out}")
    message(FATAL_ERROR "output differs from ${EXPECTED}; it is in ${OUTPUT}")
  endif()
endif()
if(DEFINED STDERR_MATCH AND NOT err MATCHES "${STDERR_MATCH}")
  message(FATAL_ERROR "standard error does not match ${STDERR_MATCH}:\n${err}")
endif()

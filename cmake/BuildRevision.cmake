# cmake -DSOURCE_DIR=... -DOUTPUT=... -P BuildRevision.cmake
# Writes the header with the source revision the program is built from; the
# file is touched only when the revision changed.
execute_process(COMMAND git -C "${SOURCE_DIR}" rev-parse HEAD
  OUTPUT_VARIABLE revision OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc ERROR_QUIET)
if(NOT rc EQUAL 0 OR NOT revision MATCHES "^[0-9a-f]+$")
  set(revision "0000000000000000000000000000000000000000")
endif()
file(WRITE "${OUTPUT}.tmp" "#pragma once\n// Generated at build time.\n#define QOVA_BUILD_REVISION \"${revision}\"\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUTPUT}.tmp" "${OUTPUT}")
file(REMOVE "${OUTPUT}.tmp")

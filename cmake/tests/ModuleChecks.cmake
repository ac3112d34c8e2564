# cmake -DCASE=ok|cycle|unknown|private|outside -DWORK=<folder> -P ModuleChecks.cmake
# Configures (and for ok and private builds) the two-module project of
# modules/; ok must build and its shell run the entry points in order, the
# others must fail where the rule says.
# The step must have failed, and for the reason the pattern names.
function(expect_failure result text pattern what)
  if(result EQUAL 0)
    message(FATAL_ERROR "${CASE}: ${what}")
  endif()
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "${CASE}: failed for another reason:\n${text}")
  endif()
endfunction()

set(src ${CMAKE_CURRENT_LIST_DIR}/modules)
set(bin ${WORK}/${CASE})
file(REMOVE_RECURSE ${bin})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${src} -B ${bin} -G Ninja -DQOVA_CASE=${CASE}
                RESULT_VARIABLE configured OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(CASE STREQUAL "cycle" OR CASE STREQUAL "unknown")
  expect_failure("${configured}" "${err}" "which is not added before it"
                 "configured although a dependency is not added before its module")
  return()
endif()
if(CASE STREQUAL "outside")
  expect_failure("${configured}" "${err}" "outside DEPENDS"
                 "configured although a module links another outside DEPENDS")
  return()
endif()
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "${CASE}: does not configure:\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${bin} RESULT_VARIABLE built OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(CASE STREQUAL "private")
  expect_failure("${built}" "${out}${err}" "AlphaPrivate.h" "a module included another's private header")
  return()
endif()
if(NOT built EQUAL 0)
  message(FATAL_ERROR "ok: does not build:\n${out}${err}")
endif()
execute_process(COMMAND ${bin}/shell RESULT_VARIABLE ran)
if(NOT ran EQUAL 0)
  message(FATAL_ERROR "ok: the entry points did not run in the order the modules were added")
endif()

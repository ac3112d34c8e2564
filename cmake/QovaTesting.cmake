# qova_add_test(NAME SOURCES files... LIBS libs... [DATABASE] [GUI] [LABELS l...])
# Builds one GoogleTest binary and registers its cases with ctest. DATABASE
# tests need the throwaway PostgreSQL cluster fixture; GUI tests get a
# QApplication main and the label "gui".
include(GoogleTest)

function(qova_add_test name)
  cmake_parse_arguments(T "DATABASE;GUI" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set(main qova_test_main)
  if(T_GUI)
    set(main qova_test_main_gui)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${main} GTest::gtest GTest::gmock)
  qova_use_pch(${name})
  set(labels unit)
  set(props "")
  if(T_DATABASE)
    set(labels database)
    list(APPEND props FIXTURES_REQUIRED pgcluster ENVIRONMENT "QOVA_PG_ENV=${QOVA_PG_ENV_FILE}")
  endif()
  if(T_GUI)
    list(APPEND labels gui)
  endif()
  list(APPEND labels ${T_LABELS})
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}" ${props}
    DISCOVERY_EXTRA_ARGS "")
endfunction()

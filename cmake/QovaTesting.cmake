# qova_add_test(NAME SOURCES files... LIBS libs... [DATABASE] [DATASERVICE] [GUI] [LABEL l]
#               [RESOURCE_LOCK r])
# Builds one GoogleTest binary and registers its cases with ctest under one
# label: "database" for tests that need the throwaway PostgreSQL cluster
# fixture (widget tests among them), "gui" for the other widget tests (they
# get a QApplication main), else LABEL or "unit". DATASERVICE tests also need
# the real data service running in front of the cluster
# (testing/TestDataService.h) and imply DATABASE. One label, one fixture:
# gtest_discover_tests does not pass a list through. RESOURCE_LOCK keeps the
# cases of the binary from running beside each other (state of the shared
# data service, such as its record locks).
include(GoogleTest)

function(qova_add_test name)
  cmake_parse_arguments(T "DATABASE;DATASERVICE;GUI" "LABEL;RESOURCE_LOCK" "SOURCES;LIBS" ${ARGN})
  if(T_DATASERVICE)
    set(T_DATABASE ON)
  endif()
  add_executable(${name} ${T_SOURCES})
  set(main qova_test_main)
  if(T_GUI)
    set(main qova_test_main_gui)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${main} GTest::gtest GTest::gmock)
  # The shared test headers (QStringPrintTo.h and the fixtures).
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/testing)
  qova_use_test_pch(${name})
  set(label unit)
  if(T_LABEL)
    set(label ${T_LABEL})
  endif()
  set(props "")
  if(T_DATABASE)
    set(label database)
    # The data service stands on the cluster, so requiring it keeps the
    # cluster up as well; its address sits beside the cluster's.
    set(fixture pgcluster)
    if(T_DATASERVICE)
      set(fixture dataservice)
    endif()
    list(APPEND props FIXTURES_REQUIRED ${fixture} ENVIRONMENT "QOVA_PG_ENV=${QOVA_PG_ENV_FILE}")
  endif()
  if(T_RESOURCE_LOCK)
    list(APPEND props RESOURCE_LOCK ${T_RESOURCE_LOCK})
  endif()
  # A widget test against the cluster is a database test: it needs the fixture.
  if(T_GUI AND NOT T_DATABASE)
    set(label gui)
  endif()
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${label} ${props})
endfunction()

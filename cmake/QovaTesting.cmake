# qova_add_test(NAME SOURCES files... LIBS libs... [DATABASE] [DATASERVICE] [GUI] [LABEL l]
#               [RESOURCE_LOCK r] [SHARDS n])
# Builds one GoogleTest binary and registers it with ctest under one label:
# "database" for tests that need the throwaway PostgreSQL cluster fixture
# (widget tests among them), "gui" for the other widget tests (they get a
# QApplication main), else LABEL or "unit". DATASERVICE tests also need the
# real data service running in front of the cluster
# (testing/TestDataService.h) and imply DATABASE. RESOURCE_LOCK keeps the
# binary's runs from running beside each other (state of the shared data
# service, such as its record locks).
#
# The cases run in one process per shard (testing/TestRun.h): ctest test
# NAME, or NAME/i for the i-th of SHARDS (default: one per test source of a
# database test, at most 6; one otherwise). The process starts, and each
# suite sets up, once per shard instead of once per case. One case:
#   GTEST_FILTER='Suite.Case' ctest --test-dir build/default -R '^NAME(/|$)'

function(qova_add_test name)
  cmake_parse_arguments(T "DATABASE;DATASERVICE;GUI" "LABEL;RESOURCE_LOCK;SHARDS" "SOURCES;LIBS" ${ARGN})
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
  if("qova_testing_module" IN_LIST T_LIBS)
    qova_use_test_pch(${name} MODULE)
  else()
    qova_use_test_pch(${name})
  endif()
  set(label unit)
  if(T_LABEL)
    set(label ${T_LABEL})
  endif()
  set(props "")
  set(env "")
  set(shards 1)
  if(T_DATABASE)
    set(label database)
    # The data service stands on the cluster, so requiring it keeps the
    # cluster up as well; its address sits beside the cluster's.
    set(fixture pgcluster)
    if(T_DATASERVICE)
      set(fixture dataservice)
    endif()
    list(APPEND props FIXTURES_REQUIRED ${fixture})
    list(APPEND env "QOVA_PG_ENV=${QOVA_PG_ENV_FILE}")
    set(sources ${T_SOURCES})
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources shards)
    if(shards GREATER 6)
      set(shards 6)
    elseif(shards LESS 1)
      set(shards 1)
    endif()
  endif()
  if(T_SHARDS)
    set(shards ${T_SHARDS})
  endif()
  if(T_RESOURCE_LOCK)
    list(APPEND props RESOURCE_LOCK ${T_RESOURCE_LOCK})
  endif()
  # A widget test against the cluster is a database test: it needs the fixture.
  if(T_GUI AND NOT T_DATABASE)
    set(label gui)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    set(test ${name})
    if(shards GREATER 1)
      set(test ${name}/${i})
    endif()
    add_test(NAME ${test} COMMAND ${name})
    set(test_env ${env})
    list(APPEND test_env "QOVA_TEST_SHARD=${i}/${shards}")
    set_tests_properties(${test} PROPERTIES LABELS ${label} TIMEOUT 1200 ENVIRONMENT "${test_env}" ${props})
  endforeach()
endfunction()

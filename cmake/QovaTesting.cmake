# qova_add_test(NAME SOURCES files... LIBS libs... [DATABASE] [DATASERVICE] [LABELS l...])
# Builds one GoogleTest binary and registers its cases with ctest. DATABASE
# tests need the throwaway PostgreSQL cluster fixture; DATASERVICE tests also
# the real data service running in front of it (testing/TestDataService.h),
# and imply DATABASE.
include(GoogleTest)

function(qova_add_test name)
  cmake_parse_arguments(T "DATABASE;DATASERVICE" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} qova_test_main GTest::gtest GTest::gmock)
  qova_use_pch(${name})
  set(labels unit)
  set(props "")
  if(T_DATABASE OR T_DATASERVICE)
    set(labels database)
    # One fixture and one variable only: list values do not survive the
    # test discovery. The data service stands on the cluster, so requiring
    # it keeps the cluster up as well; its address sits beside the cluster's.
    set(fixture pgcluster)
    if(T_DATASERVICE)
      set(fixture dataservice)
    endif()
    list(APPEND props FIXTURES_REQUIRED ${fixture} ENVIRONMENT "QOVA_PG_ENV=${QOVA_PG_ENV_FILE}")
  endif()
  list(APPEND labels ${T_LABELS})
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}" ${props}
    DISCOVERY_EXTRA_ARGS "")
endfunction()

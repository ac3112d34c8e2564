# Third-party packages (Debian 12); scripts/install-deps.sh installs them.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Test)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBBSON IMPORTED_TARGET libbson-1.0)
find_package(PostgreSQL REQUIRED)
if(QOVA_BENCH AND NOT QOVA_LOW_LAYERS_ONLY)
  find_package(benchmark REQUIRED)
endif()

set(CMAKE_AUTOMOC ON)

# QOVA_PCH=OFF builds without it, to measure what it saves.
option(QOVA_PCH "Precompiled headers" ON)

# One small precompiled-header set, compiled once and reused by every target
# that shares the same flags.
set(QOVA_PCH_CORE_HEADERS
  <QByteArray> <QString> <QStringList> <QVariant> <QDateTime> <QList>
  <QHash> <QMap> <QMutex> <QObject> <QDebug> <QFile> <QDir>
  <memory> <vector> <string> <functional> <stdexcept> <cstdint> <algorithm>)
add_library(qova_pch_core STATIC ${CMAKE_CURRENT_LIST_DIR}/pch_dummy.cpp)
target_link_libraries(qova_pch_core PUBLIC Qt6::Core)
# The same set with GoogleTest for the test programs and their support
# libraries: every test unit parses gtest and gmock, the largest headers it
# has. Test code is compiled unoptimised: generating it is most of its build
# time and it runs briefly; the code under test keeps the tree's flags. The
# header set is compiled the same way, or a unit could not use it.
set(QOVA_TEST_CODE_OPTIONS -O0)
add_library(qova_pch_test STATIC ${CMAKE_CURRENT_LIST_DIR}/pch_dummy.cpp)
target_link_libraries(qova_pch_test PUBLIC Qt6::Core GTest::gtest GTest::gmock)
target_compile_options(qova_pch_test PRIVATE ${QOVA_TEST_CODE_OPTIONS})
if(QOVA_PCH)
  target_precompile_headers(qova_pch_core PRIVATE ${QOVA_PCH_CORE_HEADERS})
  target_precompile_headers(qova_pch_test PRIVATE ${QOVA_PCH_CORE_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
endif()

function(qova_use_pch target)
  if(QOVA_PCH)
    target_precompile_headers(${target} REUSE_FROM qova_pch_core)
  endif()
endfunction()

# Test code: unoptimised, on the GoogleTest header set.
function(qova_use_test_pch target)
  target_compile_options(${target} PRIVATE ${QOVA_TEST_CODE_OPTIONS})
  if(QOVA_PCH)
    target_precompile_headers(${target} REUSE_FROM qova_pch_test)
  endif()
endfunction()

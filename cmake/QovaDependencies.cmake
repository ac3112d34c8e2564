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
add_library(qova_pch_core STATIC ${CMAKE_CURRENT_LIST_DIR}/pch_dummy.cpp)
target_link_libraries(qova_pch_core PUBLIC Qt6::Core)
if(QOVA_PCH)
  target_precompile_headers(qova_pch_core PRIVATE
    <QByteArray> <QString> <QStringList> <QVariant> <QDateTime> <QList>
    <QHash> <QMap> <QMutex> <QObject> <QDebug> <QFile> <QDir>
    <memory> <vector> <string> <functional> <stdexcept> <cstdint> <algorithm>)
endif()

function(qova_use_pch target)
  if(QOVA_PCH)
    target_precompile_headers(${target} REUSE_FROM qova_pch_core)
  endif()
endfunction()

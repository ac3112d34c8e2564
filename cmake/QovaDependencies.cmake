# Third-party packages (Debian 12); scripts/install-deps.sh installs them.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Test)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBBSON IMPORTED_TARGET libbson-1.0)
find_package(PostgreSQL REQUIRED)
if(QOVA_BENCH AND NOT QOVA_LOW_LAYERS_ONLY)
  find_package(benchmark REQUIRED)
elseif(NOT QOVA_LOW_LAYERS_ONLY)
  # A tree without QOVA_BENCH still has the benchmarks, outside its default
  # build, to be measured in its own flags (scripts/bench.sh TREE).
  find_package(benchmark QUIET)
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

# The headers nearly every module unit parses besides those: the framework's
# forms, dialogs and data components, the bound controls and the widgets they
# use. A module's library units and its test programs compile against a set
# with them (qova_use_pch MODULE, test programs on qova_testing_module): it
# saves a sixth to a quarter of such a unit's compile time.
set(QOVA_PCH_MODULE_HEADERS
  ${PROJECT_SOURCE_DIR}/platform/rtl/Format.h
  ${PROJECT_SOURCE_DIR}/platform/rtl/VarUtils.h
  ${PROJECT_SOURCE_DIR}/platform/dataset/Field.h
  ${PROJECT_SOURCE_DIR}/dataclient/qdm_data_components.h
  ${PROJECT_SOURCE_DIR}/app/core/xpDataModuleUnit.h
  ${PROJECT_SOURCE_DIR}/app/core/xpUtilUnit.h
  ${PROJECT_SOURCE_DIR}/app/core/xpAppUnit.h
  ${PROJECT_SOURCE_DIR}/app/core/xpRoleAccessUnit.h
  ${PROJECT_SOURCE_DIR}/controls/editors/AdvGlowButton.h
  ${PROJECT_SOURCE_DIR}/controls/editors/cxComboBox.h
  ${PROJECT_SOURCE_DIR}/controls/treelist/cxTreeList.h
  ${PROJECT_SOURCE_DIR}/controls/binding/cxDBControls.h
  ${PROJECT_SOURCE_DIR}/framework/contract/ModuleContract.h
  ${PROJECT_SOURCE_DIR}/framework/dialogs/xpMessageUnit.h
  ${PROJECT_SOURCE_DIR}/framework/dialogs/messagesGUIunit.h
  ${PROJECT_SOURCE_DIR}/framework/forms/xpEditFormUnit.h
  ${PROJECT_SOURCE_DIR}/framework/forms/xpGridEhDataSourseUnit.h
  <QLabel> <QHBoxLayout> <QVBoxLayout> <QGridLayout> <QCheckBox> <QLineEdit> <QPushButton>
  <QTabWidget> <QComboBox> <QMessageBox> <QHeaderView>)
set(QOVA_PCH_MODULE_TEST_HEADERS
  ${PROJECT_SOURCE_DIR}/testing/ModuleTest.h
  ${PROJECT_SOURCE_DIR}/testing/ModalDriver.h
  ${PROJECT_SOURCE_DIR}/testing/FakeAccess.h
  ${PROJECT_SOURCE_DIR}/testing/TestModuleShell.h
  ${PROJECT_SOURCE_DIR}/testing/QStringPrintTo.h
  ${PROJECT_SOURCE_DIR}/controls/editors/cxeditors.h
  ${PROJECT_SOURCE_DIR}/controls/editors/qdmButtonEdit.h
  ${PROJECT_SOURCE_DIR}/controls/grids/MemTable.h
  ${PROJECT_SOURCE_DIR}/framework/forms/xpLookupFormUnit.h
  ${PROJECT_SOURCE_DIR}/app/core/xpMemParamManagerUnit.h
  <QApplication> <QTemporaryDir> <QScopeGuard> <QPointer>)
if(QOVA_PCH AND NOT QOVA_LOW_LAYERS_ONLY)
  add_library(qova_pch_module STATIC ${CMAKE_CURRENT_LIST_DIR}/pch_dummy.cpp)
  target_link_libraries(qova_pch_module PUBLIC qova_framework)
  target_precompile_headers(qova_pch_module PRIVATE ${QOVA_PCH_CORE_HEADERS} ${QOVA_PCH_MODULE_HEADERS})
  add_library(qova_pch_module_test STATIC ${CMAKE_CURRENT_LIST_DIR}/pch_dummy.cpp)
  # Only the framework's definitions: a header set is used only by units that
  # define every macro it was made with alike (Qt's test library defines one
  # with the program's folder).
  target_link_libraries(qova_pch_module_test PUBLIC qova_framework PostgreSQL::PostgreSQL GTest::gtest GTest::gmock)
  target_include_directories(qova_pch_module_test PRIVATE ${PROJECT_SOURCE_DIR}/testing)
  target_compile_options(qova_pch_module_test PRIVATE ${QOVA_TEST_CODE_OPTIONS})
  target_precompile_headers(qova_pch_module_test PRIVATE ${QOVA_PCH_CORE_HEADERS} <gtest/gtest.h> <gmock/gmock.h>
    ${QOVA_PCH_MODULE_HEADERS} ${QOVA_PCH_MODULE_TEST_HEADERS})
endif()

# Loading a module header set costs a unit more than a second before it
# reads a line of its own (two on the test set): units on them take four
# times as many sources.
function(qova_module_unity_batch target)
  if(QOVA_UNITY_BATCH GREATER 0)
    math(EXPR batch "${QOVA_UNITY_BATCH} * 4")
    set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${batch})
  endif()
endfunction()

# Code a user waits on, however the tree is optimised (the default tree's
# QOVA_HOT_CODE_OPTIONS, e.g. -O2): the data path and the engines, so that the
# programs the run command starts are the tested ones, at full speed. A header
# set does not load into a unit optimised otherwise than itself: such targets
# share one of their own, made with the same options.
set(QOVA_HOT_CODE_OPTIONS "" CACHE STRING "Compile options of the hot targets (qova_hot_code)")
if(QOVA_HOT_CODE_OPTIONS AND QOVA_PCH)
  add_library(qova_pch_core_hot STATIC ${CMAKE_CURRENT_LIST_DIR}/pch_dummy.cpp)
  target_link_libraries(qova_pch_core_hot PUBLIC Qt6::Core)
  target_compile_options(qova_pch_core_hot PRIVATE ${QOVA_HOT_CODE_OPTIONS})
  target_precompile_headers(qova_pch_core_hot PRIVATE ${QOVA_PCH_CORE_HEADERS})
endif()
function(qova_hot_code target)
  if(NOT QOVA_HOT_CODE_OPTIONS)
    qova_use_pch(${target})
    return()
  endif()
  target_compile_options(${target} PRIVATE ${QOVA_HOT_CODE_OPTIONS})
  if(QOVA_PCH)
    target_precompile_headers(${target} REUSE_FROM qova_pch_core_hot)
  endif()
endfunction()

# qova_use_pch(target [MODULE]): MODULE for a library on the framework.
function(qova_use_pch target)
  if(QOVA_PCH)
    if("MODULE" IN_LIST ARGN AND TARGET qova_pch_module)
      qova_module_unity_batch(${target})
      target_precompile_headers(${target} REUSE_FROM qova_pch_module)
    else()
      target_precompile_headers(${target} REUSE_FROM qova_pch_core)
    endif()
  endif()
endfunction()

# Test code: unoptimised, on the GoogleTest header set (MODULE: with the
# module set and the module fixtures).
function(qova_use_test_pch target)
  target_compile_options(${target} PRIVATE ${QOVA_TEST_CODE_OPTIONS})
  if(QOVA_PCH)
    if("MODULE" IN_LIST ARGN AND TARGET qova_pch_module_test)
      qova_module_unity_batch(${target})
      target_precompile_headers(${target} REUSE_FROM qova_pch_module_test)
    else()
      target_precompile_headers(${target} REUSE_FROM qova_pch_test)
    endif()
  endif()
endfunction()

# Most targets declare no QObject class of their own, or only in sources that
# include their own moc output, yet AUTOMOC would still give each a moc unit
# that compiles against a precompiled header set (over a second each before it
# reads a line): on a cold build of a few cores that costs minutes. Called once
# at the end of the configuration: AUTOMOC goes off where no listed source, nor
# the header beside one (the files AUTOMOC itself reads), declares a class; the
# moc unit skips the header set where only sources declare them (their moc
# output is included by the source, the unit is empty). A target with a
# source that does not exist yet keeps AUTOMOC as it is.
function(qova_automoc_only_where_needed dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT automoc OR type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(in_sources OFF)
    set(in_headers OFF)
    set(unknown OFF)
    foreach(src IN LISTS sources)
      if(src MATCHES "^\\$<")
        set(unknown ON)
        break()
      endif()
      get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${source_dir})
      if(NOT EXISTS ${abs})
        set(unknown ON)
        break()
      endif()
      get_filename_component(dir_of ${abs} DIRECTORY)
      get_filename_component(base ${abs} NAME_WE)
      foreach(file IN ITEMS ${abs} ${dir_of}/${base}.h ${dir_of}/${base}.hpp)
        if(EXISTS ${file})
          file(STRINGS ${file} hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
          if(hits)
            if(file MATCHES "\\.(h|hpp)$")
              set(in_headers ON)
            else()
              set(in_sources ON)
            endif()
          endif()
        endif()
      endforeach()
    endforeach()
    if(unknown OR in_headers)
      continue()
    endif()
    if(in_sources)
      get_target_property(binary_dir ${target} BINARY_DIR)
      set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
        DIRECTORY ${dir} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    else()
      set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    qova_automoc_only_where_needed(${sub})
  endforeach()
endfunction()

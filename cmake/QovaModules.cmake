# qova_add_module(name SOURCES files... [DEPENDS modules...] [PUBLIC_HEADER headers...])
# Makes the library qova_<name> of modules/<name>/ on the framework, adds its
# tests/ folder and puts its register<Name>Module into the shell's fixed
# list, in the order the modules are added. The module's headers stay
# private: other modules see only the PUBLIC_HEADER ones, as
# "<name>/<header>", and only when they name the module in DEPENDS. A
# module may depend only on modules added before it, so the dependencies
# cannot form a cycle.
function(qova_add_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPENDS;PUBLIC_HEADER" ${ARGN})
  if(NOT M_SOURCES)
    message(FATAL_ERROR "module ${name}: no SOURCES")
  endif()
  get_property(known GLOBAL PROPERTY QOVA_MODULES)
  if(name IN_LIST known)
    message(FATAL_ERROR "module ${name} is added twice")
  endif()
  set(target qova_${name})
  add_library(${target} ${QOVA_LIBRARY_KIND} ${M_SOURCES})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC qova_framework)
  foreach(dep IN LISTS M_DEPENDS)
    if(NOT dep IN_LIST known)
      message(FATAL_ERROR "module ${name} depends on ${dep}, which is not added before it "
                          "(unknown, or a cycle): add the modules in the order of their dependencies")
    endif()
    target_link_libraries(${target} PUBLIC qova_${dep})
  endforeach()
  if(M_PUBLIC_HEADER)
    # Only the public headers are on the path of others, under the module's name.
    set(public ${CMAKE_CURRENT_BINARY_DIR}/public)
    foreach(header IN LISTS M_PUBLIC_HEADER)
      configure_file(${header} ${public}/${name}/${header} COPYONLY)
    endforeach()
    target_include_directories(${target} INTERFACE ${public})
  endif()
  qova_use_pch(${target} MODULE)
  set_property(GLOBAL APPEND PROPERTY QOVA_MODULES ${name})
  set_property(GLOBAL PROPERTY QOVA_MODULE_DIR_${name} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL PROPERTY QOVA_MODULE_DEPENDS_${name} "${M_DEPENDS}")
  # Links may be added after this call: checked once the whole tree is read
  # (the arguments of a deferred call are read when it runs, hence EVAL).
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL qova_check_module_links [[${name}]])")
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/CMakeLists.txt)
    add_subdirectory(tests)
  endif()
endfunction()

# Stops when the library of module name links a library made in another
# module's folder without naming that module in DEPENDS.
function(qova_check_module_links name)
  get_property(modules GLOBAL PROPERTY QOVA_MODULES)
  get_property(depends GLOBAL PROPERTY QOVA_MODULE_DEPENDS_${name})
  get_target_property(links qova_${name} LINK_LIBRARIES)
  get_target_property(interface qova_${name} INTERFACE_LINK_LIBRARIES)
  foreach(lib IN LISTS links interface)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
    if(NOT TARGET "${lib}")
      continue()
    endif()
    get_target_property(aliased ${lib} ALIASED_TARGET)
    if(aliased)
      set(lib ${aliased})
    endif()
    get_target_property(dir ${lib} SOURCE_DIR)
    foreach(other IN LISTS modules)
      get_property(other_dir GLOBAL PROPERTY QOVA_MODULE_DIR_${other})
      string(FIND "${dir}/" "${other_dir}/" at)
      if(NOT other STREQUAL name AND at EQUAL 0 AND NOT other IN_LIST depends)
        message(FATAL_ERROR "module ${name} links ${lib} of module ${other} outside DEPENDS: "
                            "name ${other} in DEPENDS (or reach it through an interface the module installs)")
      endif()
    endforeach()
  endforeach()
endfunction()

# register<Name>Module for a module folder name: org_structure -> OrgStructure.
function(qova_module_entry_name name out)
  string(REPLACE "_" ";" parts ${name})
  set(result "")
  foreach(part IN LISTS parts)
    string(SUBSTRING ${part} 0 1 first)
    string(SUBSTRING ${part} 1 -1 rest)
    string(TOUPPER ${first} first)
    string(APPEND result ${first}${rest})
  endforeach()
  set(${out} register${result}Module PARENT_SCOPE)
endfunction()

# Writes the shell's header with the fixed list of the modules' entry points
# and links the modules into target.
function(qova_link_modules target header)
  get_property(modules GLOBAL PROPERTY QOVA_MODULES)
  set(decls "")
  set(calls "")
  foreach(m IN LISTS modules)
    qova_module_entry_name(${m} entry)
    string(APPEND decls "void ${entry}(xp::TModuleRegistry &Registry);\n")
    string(APPEND calls "    ${entry}(Registry);\n")
    target_link_libraries(${target} PUBLIC qova_${m})
  endforeach()
  file(CONFIGURE OUTPUT ${header} CONTENT "#pragma once
// Written by CMake from the modules that modules/CMakeLists.txt adds.

namespace xp {
class TModuleRegistry;
}

${decls}
// In the order the modules are added.
inline void registerBuiltModules(xp::TModuleRegistry &Registry)
{
    (void)Registry;
${calls}}
" @ONLY)
endfunction()

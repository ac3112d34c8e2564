# Compiler set-up shared by every target: ccache, warnings, sanitizers.
find_program(QOVA_CCACHE ccache)
if(QOVA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER ${QOVA_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${QOVA_CCACHE})
endif()

# Without missing-field-initializers: an aggregate may leave its trailing
# members to their defaults.
add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # Needed for ccache to hit on precompiled headers.
  add_compile_options(-fpch-preprocess)
elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # Needed for ccache to hit on a header set clang made.
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()

if(QOVA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # What the code asks whether it runs under a sanitizer by (gcc and clang
  # name it differently).
  add_compile_definitions(QOVA_SANITIZER_ADDRESS)
  add_link_options(-fsanitize=address,undefined)
endif()

if(QOVA_SANITIZE_THREAD)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_compile_definitions(QOVA_SANITIZER_THREAD)
  add_link_options(-fsanitize=thread)
endif()

if(QOVA_FUZZ)
  # Coverage for the fuzzer inside the libraries too, not only in the harness.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_compile_definitions(QOVA_SANITIZER_ADDRESS)
  add_link_options(-fsanitize=address,undefined)
endif()

# Keeps the symbols readable in error-log call stacks.
add_link_options(-rdynamic)

# mold links the large test programs in a fraction of the time of ld.bfd.
find_program(QOVA_MOLD mold)
if(QOVA_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

# Unity builds: every library, module and test program made after this
# point compiles its sources in batches, which saves parsing the same Qt
# headers once per file. Sources must therefore not clash at namespace scope
# (anonymous-namespace helpers named after their file); a file that truly
# cannot share a batch sets SKIP_UNITY_BUILD_INCLUSION with its reason.
# 0 turns it off, e.g. to find which file of a batch breaks.
set(QOVA_UNITY_BATCH 8 CACHE STRING "Sources per unity batch (0: no unity build)")
if(QOVA_UNITY_BATCH GREATER 0)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${QOVA_UNITY_BATCH})
endif()

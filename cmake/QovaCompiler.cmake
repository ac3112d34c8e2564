# Compiler set-up shared by every target: ccache, warnings, sanitizers.
find_program(QOVA_CCACHE ccache)
if(QOVA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER ${QOVA_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${QOVA_CCACHE})
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # Needed for ccache to hit on precompiled headers.
  add_compile_options(-fpch-preprocess)
endif()

if(QOVA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(QOVA_FUZZ)
  # Coverage for the fuzzer inside the libraries too, not only in the harness.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Keeps the symbols readable in error-log call stacks.
add_link_options(-rdynamic)

# mold links the large test programs in a fraction of the time of ld.bfd.
find_program(QOVA_MOLD mold)
if(QOVA_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

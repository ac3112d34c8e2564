#!/usr/bin/env bash
# build.sh [default|asan|fuzz] [ninja targets...]
#   default  the programs, libraries, tests and benchmarks (RelWithDebInfo)
#   asan     the low layers and their tests under AddressSanitizer + UBSan
#   fuzz     the libFuzzer targets (clang)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
tree=${1:-default}; shift || true
case "$tree" in
  default) configure_tree default ;;
  # Light optimisation and line tables only: these trees are built for
  # checking, and compile time dominates a fresh CI machine.
  asan)    configure_tree asan -DQOVA_SANITIZE=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" ;;
  fuzz)    CC=clang CXX=clang++ configure_tree fuzz -DQOVA_FUZZ=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" ;;
  *) echo "unknown build tree: $tree" >&2; exit 2 ;;
esac
build_tree "$tree" "$@"

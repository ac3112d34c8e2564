# Shared settings of the build and test scripts (sourced).
QOVA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QOVA_JOBS=${QOVA_JOBS:-$(nproc)}

# ccache hits across fresh clones in other folders and with precompiled headers.
export CCACHE_BASEDIR=$QOVA_ROOT
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}

# tree_args NAME: the CMake arguments of a build tree, one a line.
#   default  the programs, libraries, tests and benchmarks (RelWithDebInfo)
#   asan     the low layers and their tests under AddressSanitizer + UBSan
#   fuzz     the libFuzzer targets (clang)
# Light optimisation and line tables only in the checking trees: compile time
# dominates a fresh CI machine.
tree_args() {
  case "$1" in
    default) ;;
    asan) printf '%s\n' -DQOVA_SANITIZE=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" ;;
    fuzz) printf '%s\n' -DQOVA_FUZZ=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" ;;
    *) echo "unknown build tree: $1" >&2; return 2 ;;
  esac
}

# configure_at NAME DIR: configures DIR as build tree NAME with Ninja.
configure_at() {
  local name=$1 dir=$2 args
  mapfile -t args < <(tree_args "$name")
  [ "$name" = fuzz ] && export CC=clang CXX=clang++
  cmake -S "$QOVA_ROOT" -B "$dir" -G Ninja "${args[@]}" >/dev/null
}

# configure_tree NAME: configures build/NAME once.
configure_tree() {
  tree_args "$1" >/dev/null || exit 2
  [ -f "$QOVA_ROOT/build/$1/build.ninja" ] || (configure_at "$1" "$QOVA_ROOT/build/$1")
}

build_tree() {
  local name=$1; shift
  ninja -C "$QOVA_ROOT/build/$name" -j "$QOVA_JOBS" "$@"
}

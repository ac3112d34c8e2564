# Shared settings of the build and test scripts (sourced).
QOVA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QOVA_JOBS=${QOVA_JOBS:-$(nproc)}
# Test programs that wait on the database and the data service leave cores
# idle: two more run at once than there are jobs.
QOVA_TEST_JOBS=${QOVA_TEST_JOBS:-$((QOVA_JOBS + 2))}

# ccache hits across fresh clones in other folders and with precompiled headers.
export CCACHE_BASEDIR=$QOVA_ROOT
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}

# tree_args NAME: the CMake arguments of a build tree, one a line.
#   default  the programs, libraries and tests
#   asan     the low layers and the stand-in with their tests under
#            AddressSanitizer + UBSan
#   tsan     the low layers and the planner core with their tests under
#            ThreadSanitizer
#   fuzz     the libFuzzer targets (clang)
#   bench    the benchmarks, optimised (built only by bench.sh)
# The trees that are built to be tested get light optimisation: compile time
# dominates a fresh machine. The default tree's code is optimised for
# debugging (-Og): its units compile a fifth faster than at -O1, and its
# tests spend their time in the database, not in the client's code. The sanitizer and fuzz trees keep line tables for
# their reports; the default tree needs none (the error log's call stacks
# name functions from the dynamic symbols) and saves a sixth of its compile
# time without them. Their libraries are shared (see QOVA_SHARED_LIBS). The
# AddressSanitizer tree is not optimised: it compiles in two thirds of the
# time, and its tests run about as long.
tree_args() {
  local check="-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
  case "$1" in
    default) printf '%s\n' -DQOVA_BENCH=OFF -DQOVA_SHARED_LIBS=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-Og -DNDEBUG" ;;
    asan) printf '%s\n' -DQOVA_SANITIZE=ON -DQOVA_SHARED_LIBS=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O0 -g1 -DNDEBUG" ;;
    tsan) printf '%s\n' -DQOVA_SANITIZE_THREAD=ON -DQOVA_SHARED_LIBS=ON "$check" ;;
    fuzz) printf '%s\n' -DQOVA_FUZZ=ON "$check" ;;
    bench) printf '%s\n' -DQOVA_BENCH=ON -DCMAKE_BUILD_TYPE=Release ;;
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

# configure_tree NAME: configures build/NAME, again when its arguments changed.
configure_tree() {
  local dir=$QOVA_ROOT/build/$1 args
  args=$(tree_args "$1") || exit 2
  if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$dir/.tree-args" 2>/dev/null)" != "$args" ]; then
    (configure_at "$1" "$dir")
    printf '%s' "$args" >"$dir/.tree-args"
  fi
}

build_tree() {
  local name=$1; shift
  ninja -C "$QOVA_ROOT/build/$name" -j "$QOVA_JOBS" "$@"
}

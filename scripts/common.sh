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
# dominates a fresh machine. The default tree is compiled by clang without
# optimisation: its units take half the time they take gcc at -Og (gcc's -O0
# is slower still), and its tests spend their time in the database, not in
# the client's code. What a user waits on is optimised on its own
# (QOVA_HOT_CODE_OPTIONS, see qova_hot_code): the data client and the data
# service, the platform layers, the application core, the controls, the
# framework, the updater and the planner's search. The run command starts
# this tree's programs, so they are the tested ones. The sanitizer and fuzz trees
# keep line tables for their reports; the default tree needs none (the error
# log's call stacks name functions from the dynamic symbols). Their libraries
# are shared (see QOVA_SHARED_LIBS). The AddressSanitizer tree, by clang too,
# is not optimised: it compiles in two thirds of the time, and its tests run
# about as long. The ThreadSanitizer tree stays with gcc: clang 14's runtime
# stops at the first fork of a program with threads (QProcess).
tree_args() {
  local check="-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
  local clang=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) gcc=(-DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++)
  case "$1" in
    default) printf '%s\n' "${clang[@]}" -DQOVA_BENCH=OFF -DQOVA_SHARED_LIBS=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O0 -DNDEBUG" \
      -DQOVA_HOT_CODE_OPTIONS=-O2 ;;
    asan) printf '%s\n' "${clang[@]}" -DQOVA_SANITIZE=ON -DQOVA_SHARED_LIBS=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O0 -g1 -DNDEBUG" ;;
    tsan) printf '%s\n' "${gcc[@]}" -DQOVA_SANITIZE_THREAD=ON -DQOVA_SHARED_LIBS=ON "$check" ;;
    fuzz) printf '%s\n' "${clang[@]}" -DQOVA_FUZZ=ON "$check" ;;
    bench) printf '%s\n' "${gcc[@]}" -DQOVA_BENCH=ON -DCMAKE_BUILD_TYPE=Release ;;
    *) echo "unknown build tree: $1" >&2; return 2 ;;
  esac
}

# configure_at NAME DIR: configures DIR as build tree NAME with Ninja.
configure_at() {
  local name=$1 dir=$2 args
  mapfile -t args < <(tree_args "$name")
  cmake -S "$QOVA_ROOT" -B "$dir" -G Ninja "${args[@]}" >/dev/null
}

# configure_tree NAME: configures build/NAME, again when its arguments changed.
configure_tree() {
  local dir=$QOVA_ROOT/build/$1 args
  args=$(tree_args "$1") || exit 2
  if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$dir/.tree-args" 2>/dev/null)" != "$args" ]; then
    # A cache keeps its compiler: one the arguments change needs a new cache.
    rm -f "$dir/CMakeCache.txt"
    (configure_at "$1" "$dir")
    printf '%s' "$args" >"$dir/.tree-args"
  fi
}

build_tree() {
  local name=$1; shift
  ninja -C "$QOVA_ROOT/build/$name" -j "$QOVA_JOBS" "$@"
}

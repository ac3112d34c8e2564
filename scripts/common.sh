# Shared settings of the build and test scripts (sourced).
QOVA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QOVA_JOBS=${QOVA_JOBS:-$(nproc)}

# ccache hits across fresh clones in other folders and with precompiled headers.
export CCACHE_BASEDIR=$QOVA_ROOT
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}

# configure_tree NAME [cmake args...]: configures build/NAME once with Ninja.
configure_tree() {
  local name=$1; shift
  local dir=$QOVA_ROOT/build/$name
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$QOVA_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  fi
}

build_tree() {
  local name=$1; shift
  ninja -C "$QOVA_ROOT/build/$name" -j "$QOVA_JOBS" "$@"
}

#!/usr/bin/env bash
# build.sh [default|asan|tsan|fuzz] [ninja targets...]: see tree_args in common.sh.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
tree=${1:-default}; shift || true
configure_tree "$tree"
build_tree "$tree" "$@"

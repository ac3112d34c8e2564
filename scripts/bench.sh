#!/usr/bin/env bash
# Builds and runs the benchmarks against a throwaway PostgreSQL cluster.
#
#   bench.sh [TREE] [benchmark args...]   TREE: a build tree of common.sh (default: bench,
#                                         the optimised tree only this script builds)
#
# The cluster lives only for the run and is stopped on any exit.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

tree=${1:-bench}
[ $# -gt 0 ] && shift
dir=$QOVA_ROOT/build/$tree
state=$QOVA_ROOT/build/bench-pg

configure_tree "$tree"
build_tree "$tree" bench_query bench_payload bench_registry $(ninja -C "$dir" -t targets all 2>/dev/null | grep -q '^bench_bson:' && echo bench_bson)

trap 'bash "$QOVA_ROOT/scripts/pg-cluster.sh" test-stop "$state"' EXIT
bash "$QOVA_ROOT/scripts/pg-cluster.sh" test-start "$state" "$QOVA_ROOT/db"
set -a
source "$state/cluster.env"
set +a

if [ -x "$dir/bench/bench_bson" ]; then
  echo "== bench_bson"
  "$dir/bench/bench_bson" "$@"
fi
echo "== bench_payload"
"$dir/bench/bench_payload" "$@"
echo "== bench_registry"
"$dir/bench/bench_registry" "$@"
echo "== bench_query (PostgreSQL on $PGHOST:$PGPORT)"
"$dir/bench/bench_query" "$@"

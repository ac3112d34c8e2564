#!/usr/bin/env bash
# Builds and runs the benchmarks against a throwaway PostgreSQL cluster.
#
#   bench.sh [TREES] [benchmark args...]  TREES: build trees of common.sh, comma-separated
#                                         (default: bench, the optimised tree only this script
#                                         builds); default is the run command's tree, in its
#                                         own flags. With two or more (bench,default) each
#                                         benchmark runs in each tree in turn, in one run on
#                                         one cluster, so that the figures can be compared
#   bench.sh load [TREE]                  the load and fault rounds: many clients through the
#                                         client library against the data-service program
#
# The load rounds: QOVA_LOAD_ROUNDS (default "load:50 load:200 load:500 terminate:50 cut:50
# restart:50", each KIND:CLIENTS), QOVA_LOAD_SECONDS (default 60) for the load rounds and
# QOVA_FAULT_SECONDS (default 40) for the fault rounds. The exit status is 1 when a round's
# checks failed.
#
# The planner against the peer timetabling program: bench_planner_fet runs last, with the switches
# in QOVA_PLANNER_FET_ARGS (e.g. "--sizes 8,16 --seeds 2 --cap 60"); the peer, fet-cl of the Debian
# package fet, is installed here when missing (without it the bench measures ours alone).
#
# The cluster (and the service) live only for the run and are stopped on any exit.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

if [ "${1:-}" = load ]; then
  shift
  tree=${1:-bench}
  dir=$QOVA_ROOT/build/$tree
  state=$QOVA_ROOT/build/bench-load
  configure_tree "$tree"
  build_tree "$tree" bench_load dataservice

  trap 'bash "$QOVA_ROOT/scripts/dataservice-fixture.sh" stop "$state"; bash "$QOVA_ROOT/scripts/pg-cluster.sh" test-stop "$state"' EXIT
  # One backend per client session, and room for the bench's own.
  QOVA_PG_MAX_CONNECTIONS=700 bash "$QOVA_ROOT/scripts/pg-cluster.sh" test-start "$state" "$QOVA_ROOT/db"
  set -a
  source "$state/cluster.env"
  set +a
  psql -h "$PGHOST" -p "$PGPORT" -U postgres -d postgres -qc "create database qova_bench template $QOVA_TEMPLATE_DB"
  QOVA_DS_MAX_CLIENTS=600 bash "$QOVA_ROOT/scripts/dataservice-fixture.sh" start "$state" \
    "$dir/dataservice/dataservice" "$state/cluster.env"

  status=0
  for round in ${QOVA_LOAD_ROUNDS:-load:50 load:200 load:500 terminate:50 cut:50 restart:50}; do
    kind=${round%%:*}
    clients=${round##*:}
    args=(--service-env "$state/service.env" --database qova_bench --round "$kind" --clients "$clients")
    if [ "$kind" = load ]; then
      args+=(--seconds "${QOVA_LOAD_SECONDS:-60}")
    else
      # A pause in the middle of each batch, so that faults land inside batches.
      args+=(--seconds "${QOVA_FAULT_SECONDS:-40}" --batch-pause-ms 20
             --restart-cmd "bash $QOVA_ROOT/scripts/dataservice-fixture.sh restart $state")
      # A restart takes seconds and the clients come back one by one: fewer of them.
      [ "$kind" = restart ] && args+=(--fault-every-ms 8000)
    fi
    "$dir/bench/bench_load" "${args[@]}" || status=1
  done
  exit $status
fi

IFS=, read -r -a trees <<<"${1:-bench}"
[ $# -gt 0 ] && shift
state=$QOVA_ROOT/build/bench-pg

# The peer of the planner benchmark; a failed install only leaves it out.
if ! command -v fet-cl >/dev/null 2>&1; then
  if [ "$(id -u)" = 0 ]; then
    apt-get install -y fet >/dev/null || echo "fet not installed: bench_planner_fet measures ours alone"
  elif command -v sudo >/dev/null 2>&1; then
    sudo -n apt-get install -y fet >/dev/null || echo "fet not installed: bench_planner_fet measures ours alone"
  fi
fi

for tree in "${trees[@]}"; do
  configure_tree "$tree"
  # The BSON benchmark where libbson was found. The list is read whole: grep -q
  # would leave ninja writing into a closed pipe, which pipefail counts as a failure.
  targets=$(ninja -C "$QOVA_ROOT/build/$tree" -t targets all)
  bson=()
  grep -q '^bench_bson:' <<<"$targets" && bson=(bench_bson)
  build_tree "$tree" dataservice bench_query bench_payload bench_registry bench_grid bench_journal bench_planner \
    bench_planner_fet "${bson[@]}"
done

trap 'bash "$QOVA_ROOT/scripts/dataservice-fixture.sh" stop "$state"; bash "$QOVA_ROOT/scripts/pg-cluster.sh" test-stop "$state"' EXIT
bash "$QOVA_ROOT/scripts/pg-cluster.sh" test-start "$state" "$QOVA_ROOT/db"
set -a
source "$state/cluster.env"
set +a

# heading TREE TEXT: a benchmark's heading, naming the tree when there are several.
heading() {
  if [ ${#trees[@]} -gt 1 ]; then
    echo "== [$1] $2"
  else
    echo "== $2"
  fi
}

for tree in "${trees[@]}"; do
  dir=$QOVA_ROOT/build/$tree
  if [ -x "$dir/bench/bench_bson" ]; then
    heading "$tree" "bench_bson"
    "$dir/bench/bench_bson" "$@"
  fi
done
for tree in "${trees[@]}"; do
  heading "$tree" "bench_payload"
  "$QOVA_ROOT/build/$tree/bench/bench_payload" "$@"
done
for tree in "${trees[@]}"; do
  heading "$tree" "bench_registry"
  "$QOVA_ROOT/build/$tree/bench/bench_registry" "$@"
done
# The service as deployed: its own process, so that its allocator settings stay out of the
# process holding the client and the libpq anchor. Then inside the bench process, for comparison.
for tree in "${trees[@]}"; do
  dir=$QOVA_ROOT/build/$tree
  bash "$QOVA_ROOT/scripts/dataservice-fixture.sh" start "$state" "$dir/dataservice/dataservice" "$state/cluster.env"
  heading "$tree" "bench_query (the data service as its own process; PostgreSQL on $PGHOST:$PGPORT)"
  "$dir/bench/bench_query" --service-env "$state/service.env" "$@"
  bash "$QOVA_ROOT/scripts/dataservice-fixture.sh" stop "$state"
done
for tree in "${trees[@]}"; do
  heading "$tree" "bench_query --in-process (the data service inside the bench process)"
  "$QOVA_ROOT/build/$tree/bench/bench_query" --in-process "$@"
done
for tree in "${trees[@]}"; do
  heading "$tree" "bench_grid (offscreen; a clone of the built database)"
  QOVA_PG_ENV=$state/cluster.env "$QOVA_ROOT/build/$tree/bench/bench_grid"
done
for tree in "${trees[@]}"; do
  heading "$tree" "bench_journal (offscreen; the class journal's load, a clone of the built database)"
  QOVA_PG_ENV=$state/cluster.env "$QOVA_ROOT/build/$tree/bench/bench_journal" "$@"
done
for tree in "${trees[@]}"; do
  heading "$tree" "bench_planner (generated instances, planted week as genes)"
  "$QOVA_ROOT/build/$tree/bench/bench_planner" "$@"
done
for tree in "${trees[@]}"; do
  heading "$tree" "bench_planner_fet (ours against fet-cl on generated instances; a clone of the built database each)"
  # shellcheck disable=SC2086 # the switches are words
  QOVA_PG_ENV=$state/cluster.env "$QOVA_ROOT/build/$tree/bench/bench_planner_fet" ${QOVA_PLANNER_FET_ARGS:-}
done

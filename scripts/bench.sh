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
#   bench.sh smoke [TREE]                 each benchmark program once at its smallest size
#                                         (default: the default tree), a check that they run
#                                         and print their results, not a timing; the exit
#                                         status is 1 when one aborts or prints no result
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

# load_args KIND:CLIENTS LOAD_SECONDS FAULT_SECONDS RESTART_EVERY_MS: bench_load's switches for
# one round against the service of $state, one a line.
load_args() {
  local kind=${1%%:*} clients=${1##*:}
  printf '%s\n' --service-env "$state/service.env" --database qova_bench --round "$kind" --clients "$clients"
  if [ "$kind" = load ]; then
    printf '%s\n' --seconds "$2"
  else
    # A pause in the middle of each batch, so that faults land inside batches.
    printf '%s\n' --seconds "$3" --batch-pause-ms 20 --restart-cmd \
      "bash $QOVA_ROOT/scripts/dataservice-fixture.sh restart $state"
    # A restart takes seconds and the clients come back one by one: fewer of them.
    [ "$kind" = restart ] && printf '%s\n' --fault-every-ms "$4"
  fi
  return 0
}

# bench_targets TREE: the benchmark programs of a configured tree, one a line; the BSON
# benchmark where libbson was found.
bench_targets() {
  local all
  # The list is read whole: grep -q would leave ninja writing into a closed pipe, which
  # pipefail counts as a failure.
  all=$(ninja -C "$QOVA_ROOT/build/$1" -t targets all)
  printf '%s\n' bench_query bench_payload bench_registry bench_grid bench_journal bench_planner bench_planner_fet
  grep -q '^bench_bson:' <<<"$all" && echo bench_bson
  return 0
}

# start_cluster [pg-cluster.sh start's environment...]: the throwaway cluster of $state, its
# variables exported here; cluster and service are stopped on any exit.
start_cluster() {
  trap 'bash "$QOVA_ROOT/scripts/dataservice-fixture.sh" stop "$state"; bash "$QOVA_ROOT/scripts/pg-cluster.sh" test-stop "$state"' EXIT
  env "$@" bash "$QOVA_ROOT/scripts/pg-cluster.sh" test-start "$state" "$QOVA_ROOT/db"
  set -a
  source "$state/cluster.env"
  set +a
}

if [ "${1:-}" = load ]; then
  shift
  tree=${1:-bench}
  dir=$QOVA_ROOT/build/$tree
  state=$QOVA_ROOT/build/bench-load
  configure_tree "$tree"
  build_tree "$tree" bench_load dataservice

  # One backend per client session, and room for the bench's own.
  start_cluster QOVA_PG_MAX_CONNECTIONS=700
  psql -h "$PGHOST" -p "$PGPORT" -U postgres -d postgres -qc "create database qova_bench template $QOVA_TEMPLATE_DB"
  QOVA_DS_MAX_CLIENTS=600 bash "$QOVA_ROOT/scripts/dataservice-fixture.sh" start "$state" \
    "$dir/dataservice/dataservice" "$state/cluster.env"

  status=0
  for round in ${QOVA_LOAD_ROUNDS:-load:50 load:200 load:500 terminate:50 cut:50 restart:50}; do
    mapfile -t args < <(load_args "$round" "${QOVA_LOAD_SECONDS:-60}" "${QOVA_FAULT_SECONDS:-40}" 8000)
    "$dir/bench/bench_load" "${args[@]}" || status=1
  done
  exit $status
fi

if [ "${1:-}" = smoke ]; then
  tree=${2:-default}
  dir=$QOVA_ROOT/build/$tree
  state=$QOVA_ROOT/build/bench-smoke
  configure_tree "$tree"
  mapfile -t targets < <(bench_targets "$tree")
  build_tree "$tree" dataservice bench_load "${targets[@]}"
  start_cluster
  psql -h "$PGHOST" -p "$PGPORT" -U postgres -d postgres -qc "create database qova_bench template $QOVA_TEMPLATE_DB"
  bash "$QOVA_ROOT/scripts/dataservice-fixture.sh" start "$state" "$dir/dataservice/dataservice" "$state/cluster.env"

  failed=()
  # smoke NAME RESULT COMMAND...: runs COMMAND; NAME fails when it exits with an error, reports
  # an error of the benchmark library, or prints no line matching RESULT (its output is then shown).
  smoke() {
    local name=$1 result=$2 out
    shift 2
    out=$(mktemp "${TMPDIR:-/tmp}/qova-bench-smoke.XXXXXX")
    local started=$SECONDS
    if "$@" >"$out" 2>&1 && ! grep -q 'ERROR OCCURRED' "$out" && grep -qE "$result" "$out"; then
      echo "ok   $name ($((SECONDS - started)) s)"
    else
      cat "$out"
      echo "FAIL $name: it aborted or printed no result"
      failed+=("$name")
    fi
    rm -f "$out"
  }
  b=$dir/bench
  once=--benchmark_min_time=0.01
  echo "== benchmarks once at their smallest size ($tree tree)"
  if [ -x "$b/bench_bson" ]; then
    smoke bench_bson '^  flat +decode/ours/ vs decode/libbson/ +[0-9]' "$b/bench_bson" "$once" --benchmark_repetitions=1
  fi
  # Its decoding cases take two seconds each whatever the switch says: one of them.
  smoke bench_payload '^BM_DeserializePayload/distinctTimes:1/' "$b/bench_payload" "$once" \
    '--benchmark_filter=distinctTimes:1|BM_PayloadCrc32'
  smoke bench_registry '^BM_ReadLayout ' "$b/bench_registry" "$once"
  smoke bench_query 'ratio service/libpq time: [0-9]' "$b/bench_query" --service-env "$state/service.env" "$once"
  smoke 'bench_query --in-process' 'ratio service/libpq time: [0-9]' "$b/bench_query" --in-process "$once"
  smoke bench_grid '^\| query to first painted screen +\| +1000 \|' \
    env QOVA_PG_ENV="$state/cluster.env" "$b/bench_grid" --rows 1000 --repeats 1
  smoke bench_journal '^BM_JournalLoad[/ ]' env QOVA_PG_ENV="$state/cluster.env" "$b/bench_journal" "$once"
  smoke bench_planner '^BM_OneGeneration/groups:8/' "$b/bench_planner" "$once" '--benchmark_filter=/groups:8(/|$)'
  smoke bench_planner_fet '^raw results: ' env QOVA_PG_ENV="$state/cluster.env" "$b/bench_planner_fet" \
    --sizes 8 --seeds 1 --cap 5 --csv "$state/planner_fet.csv"
  for round in load:4 terminate:4 cut:4 restart:4; do
    mapfile -t args < <(load_args "$round" 3 5 2000)
    smoke "bench_load ${round%%:*}" '^  result: ok$' "$b/bench_load" "${args[@]}"
  done
  if [ ${#failed[@]} -gt 0 ]; then
    echo "bench.sh smoke: failed: ${failed[*]}"
    exit 1
  fi
  exit 0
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
  mapfile -t targets < <(bench_targets "$tree")
  build_tree "$tree" dataservice "${targets[@]}"
done

start_cluster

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

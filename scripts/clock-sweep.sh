#!/usr/bin/env bash
# clock-sweep.sh [BUILD_DIR] [ctest arguments...]
#
# Runs the database and GUI suites of a built tree (default build/default) at
# several moments and lists what fails at each. At every moment the whole
# ctest process tree runs under libfaketime, its clock starting there and
# running on, and QOVA_TEST_NOW sets the same moment as the test programs'
# fixed clock and as the start of the throwaway PostgreSQL's clock
# (scripts/pg-cluster.sh): the client, the data service and the database all
# live at that moment.
#
#   CLOCK_SWEEP_MOMENTS  moments "YYYY-MM-DD hh:mm:ss", one a line (default below)
#   CLOCK_SWEEP_LABELS   ctest label regex (default 'database|gui')
#   CLOCK_SWEEP_JOBS     parallel tests (default 6)
#   CLOCK_SWEEP_OUT      folder for the logs and the summary (default BUILD_DIR/clock-sweep)
#
# Extra arguments go to ctest, e.g. -R 'journal' for a subset. Not part of
# the test command: it is a check to run before a change to dates or times lands.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$ROOT/build/default}
[ $# -gt 0 ] && shift
[ -f "$build/CTestTestfile.cmake" ] || { echo "clock-sweep: $build is not a built tree"; exit 2; }

FAKETIME_LIB=${FAKETIME_LIB:-/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1}
if [ ! -f "$FAKETIME_LIB" ]; then
  bash "$ROOT/scripts/install-deps.sh"
  [ -f "$FAKETIME_LIB" ] || { echo "clock-sweep: $FAKETIME_LIB missing"; exit 2; }
fi

# Weekday hours of a day in the autumn term, the first day of a school year,
# the last day of a calendar year and a Sunday.
default_moments="2026-10-15 00:05:00
2026-10-15 08:20:00
2026-10-15 12:40:00
2026-10-15 16:10:00
2026-10-15 23:55:00
2026-09-01 09:30:00
2026-12-31 14:00:00
2026-11-15 11:00:00"
moments=${CLOCK_SWEEP_MOMENTS:-$default_moments}
labels=${CLOCK_SWEEP_LABELS:-database|gui}
jobs=${CLOCK_SWEEP_JOBS:-6}
out=${CLOCK_SWEEP_OUT:-$build/clock-sweep}
mkdir -p "$out"
summary=$out/summary.txt
: >"$summary"

# libfaketime names its shared clock after the creating process and cannot
# remove it when that process is killed or replaced by exec; a later process
# of the same pid then finds it. The files of processes gone are dropped.
drop_stale_clocks() {
  local f pid
  for f in /dev/shm/sem.faketime_sem_* /dev/shm/faketime_shm_*; do
    [ -e "$f" ] || continue
    pid=${f##*_}
    [ -d "/proc/$pid" ] || rm -f "$f"
  done
}

status=0
while IFS= read -r moment; do
  [ -n "$moment" ] || continue
  date -d "$moment" >/dev/null 2>&1 || { echo "clock-sweep: bad moment \"$moment\""; exit 2; }
  log=$out/$(echo "$moment" | tr ' :' '_-').log
  echo "clock-sweep: $moment ($(date -d "$moment" +%A)) -> $log"
  # The wrapper "faketime" keeps its shared clock only while it lives, and
  # the cluster outlives the ctest step that starts it: the library is
  # preloaded by hand instead. Monotonic clocks stay real, so that time-outs
  # and waits keep their length; without FAKETIME_FORCE_MONOTONIC_FIX=0 the
  # library ends every timed wait on a condition variable at once
  # (QThread::wait, QWaitCondition).
  rc=0
  drop_stale_clocks
  env LD_PRELOAD="$FAKETIME_LIB" FAKETIME="@$moment" FAKETIME_DONT_FAKE_MONOTONIC=1 FAKETIME_FORCE_MONOTONIC_FIX=0 \
    QOVA_TEST_NOW="$moment" \
    ctest --test-dir "$build" -L "$labels" -j"$jobs" --output-on-failure "$@" </dev/null >"$log" 2>&1 || rc=$?
  failed=$(sed -n '/The following tests FAILED:/,$p' "$log" | grep -E '^[[:space:]]+[0-9]+ - ' \
             | sed -E 's/^[[:space:]]+[0-9]+ - //' || true)
  total=$(grep -Eo '[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1 || true)
  {
    echo "== $moment ($(date -d "$moment" +%A)): ${total:-no result (ctest rc $rc)}"
    if [ -n "$failed" ]; then echo "$failed" | sed 's/^/   /'; fi
  } | tee -a "$summary"
  if [ "$rc" -ne 0 ]; then status=1; fi
done <<<"$moments"
echo "clock-sweep: summary in $summary"
exit $status

#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test:
# the full ctest suite of the default tree (unit, database and GUI tests
# against a throwaway PostgreSQL cluster), the sanitizer tree's unit and
# data-service tests, the thread-sanitizer tree's unit tests and a short fuzz
# run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$QOVA_ROOT/scripts/install-deps.sh"

echo "== build"
bash "$QOVA_ROOT/scripts/build.sh" default

# The default tree's tests wait on the database and the data service much of
# the time; the sanitizer and fuzz trees build and run in those gaps, at the
# lowest priority, so that they take what the tests leave idle.
checks_log=$(mktemp "${TMPDIR:-/tmp}/qova-checks.XXXXXX")
trap 'rm -f "$checks_log"' EXIT
checks() {
  bash "$QOVA_ROOT/scripts/build.sh" asan
  bash "$QOVA_ROOT/scripts/build.sh" tsan

  echo "== tests under AddressSanitizer"
  # The unit tests, and the data-service stand-in's tests against the cluster.
  local asan_log=$QOVA_ROOT/build/asan/ctest.log
  if ! ctest --test-dir "$QOVA_ROOT/build/asan" -L 'unit|database' -j "$QOVA_TEST_JOBS" --output-on-failure \
    --timeout 600 >"$asan_log" 2>&1; then
    cat "$asan_log"
    return 1
  fi
  grep -E 'tests passed|tests failed' "$asan_log"

  echo "== tests under ThreadSanitizer"
  # The worker pool of the planner and the client library's threads.
  local tsan_log=$QOVA_ROOT/build/tsan/ctest.log
  if ! ctest --test-dir "$QOVA_ROOT/build/tsan" -L unit -j "$QOVA_JOBS" --output-on-failure --timeout 600 \
    >"$tsan_log" 2>&1; then
    cat "$tsan_log"
    return 1
  fi
  grep -E 'tests passed|tests failed' "$tsan_log"

  echo "== fuzzing"
  bash "$QOVA_ROOT/scripts/fuzz.sh" "${QOVA_FUZZ_SECONDS:-15}"
}
(
  renice -n 19 -p "$BASHPID" >/dev/null
  ionice -c 3 -p "$BASHPID" 2>/dev/null || true
  checks
) >"$checks_log" 2>&1 &
checks_pid=$!

echo "== tests"
tests_status=0
ctest --test-dir "$QOVA_ROOT/build/default" -j "$QOVA_TEST_JOBS" --output-on-failure --timeout 600 || tests_status=$?

# Every benchmark program once at its smallest size, in the default tree, on a cluster and a
# service of its own: a change that breaks a benchmark fails here. No figure is checked.
bash "$QOVA_ROOT/scripts/bench.sh" smoke default || tests_status=1

# The command walk once more on a real X server (Xvfb, Qt's xcb platform, as
# users run it): windows are placed and sized there as the offscreen
# platform does not show.
echo "== command walk under Xvfb"
QOVA_SCREENS_STRICT=1 bash "$QOVA_ROOT/scripts/screens.sh" || tests_status=1

echo "== sanitizer and fuzz trees"
checks_status=0
wait "$checks_pid" || checks_status=$?
cat "$checks_log"
command -v ccache >/dev/null && ccache -s | grep -E 'Hits|Misses' | head -3 || true
if [ "$tests_status" -ne 0 ] || [ "$checks_status" -ne 0 ]; then
  echo "test.sh: failed (tests $tests_status, sanitizer and fuzz trees $checks_status)"
  exit 1
fi

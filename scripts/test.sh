#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test:
# the sanitizer tree's unit and data-service tests, the thread-sanitizer tree's unit
# tests, a short fuzz run, then the full ctest
# suite (unit, database and GUI tests against a throwaway PostgreSQL cluster).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$QOVA_ROOT/scripts/install-deps.sh"

echo "== build"
bash "$QOVA_ROOT/scripts/build.sh" default
bash "$QOVA_ROOT/scripts/build.sh" asan
bash "$QOVA_ROOT/scripts/build.sh" tsan
command -v ccache >/dev/null && ccache -s | grep -E 'Hits|Misses' | head -3 || true

echo "== tests under AddressSanitizer"
# The unit tests, and the data-service stand-in's tests against the cluster.
asan_log=$QOVA_ROOT/build/asan/ctest.log
if ! ctest --test-dir "$QOVA_ROOT/build/asan" -L 'unit|database' -j "$QOVA_TEST_JOBS" --output-on-failure --timeout 300 >"$asan_log" 2>&1; then
  cat "$asan_log"
  exit 1
fi
grep -E 'tests passed|tests failed' "$asan_log"

echo "== tests under ThreadSanitizer"
# The worker pool of the planner and the client library's threads.
tsan_log=$QOVA_ROOT/build/tsan/ctest.log
if ! ctest --test-dir "$QOVA_ROOT/build/tsan" -L unit -j "$QOVA_JOBS" --output-on-failure --timeout 300 >"$tsan_log" 2>&1; then
  cat "$tsan_log"
  exit 1
fi
grep -E 'tests passed|tests failed' "$tsan_log"

echo "== fuzzing"
bash "$QOVA_ROOT/scripts/fuzz.sh" "${QOVA_FUZZ_SECONDS:-15}"

echo "== tests"
ctest --test-dir "$QOVA_ROOT/build/default" -j "$QOVA_TEST_JOBS" --output-on-failure --timeout 600

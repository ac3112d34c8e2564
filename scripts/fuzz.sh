#!/usr/bin/env bash
# fuzz.sh [SECONDS]: runs every fuzz target for SECONDS (default 60) each and
# fails when one of them finds a crash, a leak or a sanitizer error.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
seconds=${1:-60}
bash "$QOVA_ROOT/scripts/build.sh" fuzz >/dev/null
out=$QOVA_ROOT/build/fuzz/runs
mkdir -p "$out"
# The targets run side by side, as many at once as there are jobs: each is
# single-threaded and runs for a fixed time.
run_target() {
  local target=$1 corpus=$out/$1.corpus seeds=$QOVA_ROOT/fuzz/corpus/$1
  mkdir -p "$corpus"
  local args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$out/$target-" "$corpus")
  [ -d "$seeds" ] && args+=("$seeds")
  if "$QOVA_ROOT/build/fuzz/fuzz/$target" "${args[@]}" >"$out/$target.log" 2>&1; then
    echo ok >"$out/$target.status"
  else
    echo failed >"$out/$target.status"
  fi
}
targets=(fuzz_bson fuzz_packet fuzz_exif fuzz_request)
running=0
for target in "${targets[@]}"; do
  rm -f "$out/$target.status"
  run_target "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$QOVA_JOBS" ]; then wait -n || true; running=$((running - 1)); fi
done
wait
status=0
for target in "${targets[@]}"; do
  if [ "$(cat "$out/$target.status" 2>/dev/null)" = ok ]; then
    runs=$(grep -Eo 'Done [0-9]+ runs' "$out/$target.log" | tail -1 | grep -Eo '[0-9]+' || true)
    echo "fuzz: $target ok (${runs:-?} runs in ${seconds}s)"
  else
    echo "fuzz: $target FAILED; see $out/$target.log"
    tail -40 "$out/$target.log"
    status=1
  fi
done
exit $status

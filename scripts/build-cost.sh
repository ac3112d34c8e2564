#!/usr/bin/env bash
# build-cost.sh [-c CORES] [TREE...]: cold build of the trees the test command
# builds (default: default asan tsan fuzz) in a temporary folder, ccache off, and
# what it cost: job seconds per tree (Ninja log), wall time, source lines
# compiled, job seconds per 1 000 lines and the most expensive units; also the
# CPU seconds (user + system) the build took, which a machine busy with other
# builds inflates less than job or wall seconds. A measurement, not a test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

cores=$QOVA_JOBS
if [ "${1:-}" = "-c" ]; then cores=$2; shift 2; fi
trees=("$@")
[ ${#trees[@]} -eq 0 ] && trees=(default asan tsan fuzz)

work=$(mktemp -d "${TMPDIR:-/tmp}/qova-build-cost.XXXXXX")
trap 'rm -rf "$work"' EXIT
export CCACHE_DISABLE=1
pin=()
command -v taskset >/dev/null && pin=(taskset -c "0-$((cores - 1))")

report=$work/report.txt
warm_source=framework/forms/xpEditFormUnit.cpp
total_jobs=0 total_lines=0 total_wall=0
for tree in "${trees[@]}"; do
  dir=$work/$tree
  (configure_at "$tree" "$dir")
  echo "$tree: $(uptime)" >>"$work/load.txt"
  start=$(date +%s.%N)
  /usr/bin/time -f '%U %S' -o "$dir.cpu" "${pin[@]}" ninja -C "$dir" -j "$cores" >"$dir.log" 2>&1 \
    || { tail -30 "$dir.log"; exit 1; }
  wall=$(echo "$(date +%s.%N) - $start" | bc)
  cpu=$(awk '{print $1 + $2}' "$dir.cpu")
  python3 - "$dir" "$tree" "$wall" "$QOVA_ROOT" "$cpu" >>"$report" <<'PY'
import json, os, re, sys
build, tree, wall, root, cpu = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4], float(sys.argv[5])
jobs = {}
with open(os.path.join(build, ".ninja_log")) as log:
    for line in log:
        if line.startswith("#"):
            continue
        start, end, _, out, _ = line.rstrip("\n").split("\t")
        jobs[out] = (int(end) - int(start)) / 1000.0
# Lines of the sources compiled; a unity file counts the sources it includes.
sources = set()
for cmd in json.load(open(os.path.join(build, "compile_commands.json"))):
    # Only what the build compiled: the fuzz tree leaves the tests out.
    out = cmd.get("output") or (re.search(r" -o (\S+)", cmd.get("command", "")) or [None, None])[1]
    if out and out not in jobs:
        continue
    path = os.path.join(cmd["directory"], cmd["file"])
    if "/unity_" in path and path.endswith((".cxx", ".c")):
        for m in re.finditer(r'#include "([^"]+)"', open(path).read()):
            sources.add(os.path.realpath(m.group(1)))
    else:
        sources.add(os.path.realpath(path))
lines = sum(sum(1 for _ in open(s, errors="replace")) for s in sources if os.path.exists(s))
compile_jobs = {k: v for k, v in jobs.items() if k.endswith(".o")}
total = sum(jobs.values())
print(f"tree {tree}: job {total:.0f} s (compile {sum(compile_jobs.values()):.0f} s), cpu {cpu:.0f} s, wall {wall:.0f} s, "
      f"{len(sources)} sources, {lines} lines, {1000 * total / max(lines, 1):.1f} job s "
      f"({1000 * cpu / max(lines, 1):.1f} cpu s) per 1000 lines")
for out, sec in sorted(compile_jobs.items(), key=lambda kv: -kv[1])[:20]:
    print(f"  {sec:7.1f} s  {out}")
print(f"#totals {total:.1f} {lines} {wall:.1f} {cpu:.1f}")
PY
  if [ "$tree" = default ]; then
    # The warm path: one framework source touched, as a developer edits it.
    touch "$QOVA_ROOT/$warm_source"
    cp "$dir/.ninja_log" "$dir.ninja_log.cold"
    start=$(date +%s.%N)
    "${pin[@]}" ninja -C "$dir" -j "$cores" >"$dir.warm.log" 2>&1 || { tail -30 "$dir.warm.log"; exit 1; }
    wall=$(echo "$(date +%s.%N) - $start" | bc)
    # The jobs of the rebuild are the log lines the cold build did not have.
    awk -F'\t' -v wall="$wall" -v src="$warm_source" 'NR == FNR {cold[$0] = 1; next}
      !/^#/ && !($0 in cold) {j += ($2 - $1) / 1000; n++} END {
      printf "warm rebuild after touching %s: %d jobs, job %.0f s, wall %.0f s\n", src, n, j, wall }' \
      "$dir.ninja_log.cold" "$dir/.ninja_log" >>"$work/warm.txt"
  fi
done
grep -v '^#totals' "$report"
awk '/^#totals/ {j += $2; l += $3; w += $4; c += $5} END {
  printf "all trees on %d cores: job %.0f s, cpu %.0f s, wall %.0f s, %d lines, %.1f job s (%.1f cpu s) per 1000 lines\n",
    '"$cores"', j, c, w, l, 1000 * j / (l ? l : 1), 1000 * c / (l ? l : 1) }' "$report"
cat "$work/warm.txt" 2>/dev/null || true
echo "load when each tree started:"
cat "$work/load.txt"

#!/usr/bin/env bash
# test-cost.sh [-c CORES] [--cold]: what the test command (scripts/test.sh)
# costs, pinned to CORES cores (default: all): the wall and machine CPU
# seconds of each of its phases, the CPU seconds of each test program (its
# own process; the servers' share is in the machine's figure), the 20 most
# expensive programs, and the fixed cost of a module case (an empty case,
# one on the demo database, one that writes a row). --cold runs it in a
# fresh clone of HEAD without ccache, as CI does; otherwise on this tree's
# builds as they are. A measurement, not a test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

cores=$(nproc)
cold=0
while [ $# -gt 0 ]; do
  case "$1" in
    -c) cores=$2; shift 2 ;;
    --cold) cold=1; shift ;;
    *) echo "usage: test-cost.sh [-c CORES] [--cold]" >&2; exit 2 ;;
  esac
done

work=$(mktemp -d "${TMPDIR:-/tmp}/qova-test-cost.XXXXXX")
# A failed run keeps its folder: the stamped output says what failed.
keep=0
trap '[ $keep -eq 1 ] || rm -rf "$work"' EXIT
root=$QOVA_ROOT
if [ $cold -eq 1 ]; then
  git -C "$QOVA_ROOT" clone -q --no-hardlinks "$QOVA_ROOT" "$work/tree"
  root=$work/tree
  export CCACHE_DISABLE=1
fi
pin=()
command -v taskset >/dev/null && pin=(taskset -c "0-$((cores - 1))")
export QOVA_JOBS=$cores
export QOVA_TEST_COST_FILE=$work/programs.txt
: >"$QOVA_TEST_COST_FILE"

# The phases are the test command's "== ..." lines; each line of its output
# is stamped with the time and the machine's CPU seconds so far.
echo "test-cost: the test command on $cores cores ($([ $cold -eq 1 ] && echo cold clone || echo this tree)), $(uptime)"
set +e
"${pin[@]}" bash "$root/scripts/test.sh" 2>&1 | python3 -u -c '
import sys, time
hz = 100.0
def cpu():
    with open("/proc/stat") as f:
        parts = f.readline().split()[1:]
    # user nice system irq softirq steal: busy time of all cores
    v = [float(x) for x in parts]
    return (v[0] + v[1] + v[2] + v[5] + v[6] + v[7]) / hz
out = open(sys.argv[1], "w")
start = time.time()
for line in sys.stdin:
    out.write(f"{time.time() - start:.1f} {cpu():.1f} {line}")
    out.flush()
' "$work/stamped.txt"
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  keep=1
  echo "test-cost: the test command exited $status; its output is kept in $work/stamped.txt" >&2
fi

python3 - "$work/stamped.txt" "$QOVA_TEST_COST_FILE" <<'PY'
import collections, sys
stamped, programs = sys.argv[1], sys.argv[2]
lines = [l.split(" ", 2) for l in open(stamped)]
marks = [(float(t), float(c), text.strip()) for t, c, text in lines if text.startswith("== ")]
if lines:
    t_end, c_end = float(lines[-1][0]), float(lines[-1][1])
    c_start = float(lines[0][1])
    marks = [(0.0, c_start, "install")] + marks + [(t_end, c_end, "end")]
print("phases (wall s, machine cpu s):")
for (t0, c0, name), (t1, c1, _) in zip(marks, marks[1:]):
    print(f"  {name:40s} {t1 - t0:8.0f} {c1 - c0:9.0f}")
if lines:
    print(f"  {'all':40s} {t_end:8.0f} {c_end - c_start:9.0f}")

per = collections.defaultdict(lambda: [0, 0.0, 0.0, 0])
for line in open(programs):
    p = line.split()
    if len(p) != 6:
        continue
    prog, _, cases, wall, user, sys_ = p
    e = per[prog]
    e[0] += int(cases); e[1] += float(wall); e[2] += float(user) + float(sys_); e[3] += 1
total_cpu = sum(e[2] for e in per.values())
total_cases = sum(e[0] for e in per.values())
print(f"test programs: {len(per)} programs, {sum(e[3] for e in per.values())} runs (shards, all trees), "
      f"{total_cases} cases, {total_cpu:.0f} cpu s in their own processes")
print("the 20 most expensive (cpu s, wall s summed over shards, cases, runs):")
for prog, e in sorted(per.items(), key=lambda kv: -kv[1][2])[:20]:
    print(f"  {prog:45s} {e[2]:7.1f} {e[1]:7.1f} {e[0]:6d} {e[3]:3d}")
PY

# The fixed cost of a module case, on a fixture of its own after the run.
probe=$root/build/default/testing/qova_case_cost
if [ -x "$probe" ]; then
  state=$work/fixture
  bash "$root/scripts/pg-cluster.sh" test-start "$state" "$root/db" >/dev/null
  bash "$root/scripts/dataservice-fixture.sh" start "$state" "$root/build/default/dataservice/dataservice" \
    "$state/cluster.env" >/dev/null
  QOVA_PG_ENV=$state/cluster.env "${pin[@]}" "$probe" --gtest_brief=1 --gtest_output=json:"$work/probe.json" \
    >/dev/null 2>&1 || true
  bash "$root/scripts/dataservice-fixture.sh" stop "$state" >/dev/null || true
  bash "$root/scripts/pg-cluster.sh" test-stop "$state" >/dev/null || true
  python3 - "$work/probe.json" <<'PY'
import json, sys
try:
    data = json.load(open(sys.argv[1]))
except Exception as e:
    print(f"case cost probe: no result ({e})"); sys.exit(0)
print("fixed cost of a module case (ms): the suite's time per case (with its set-up and putting the")
print("database back after a case that wrote), and the median time inside a case (log-in, home folder):")
for suite in data["testsuites"]:
    times = sorted(float(t["time"].rstrip("s")) * 1000 for t in suite["testsuite"])
    whole = float(suite["time"].rstrip("s")) * 1000
    print(f"  {suite['name']:25s} per case {whole / len(times):6.0f}  inside {times[len(times) // 2]:5.0f}"
          f"  ({len(times)} cases)")
PY
fi
exit "$status"

# The runs that use a test fixture of a state folder (sourced by
# pg-cluster.sh and dataservice-fixture.sh). Two ctest runs of one build tree
# share its state folder: the second one must not stop the first one's
# cluster or service under its running tests, nor the first one's clean-up
# the second one's. A run is the process that called the script (ctest, or a
# script that starts and stops a fixture of its own), known by its pid and
# start time so that a reused pid is not taken for it.

# run_id PID: "PID STARTTIME", or nothing when the process is gone (a killed
# run not yet reaped is gone too).
run_id() {
  local pid=$1 stat
  stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 0
  # The fields after the command name, which may hold spaces, from field 3
  # on; the start time is field 22.
  set -- ${stat##*) }
  case "$1" in Z | X) return 0 ;; esac
  echo "$pid ${20}"
}

# live_users FILE [EXCEPT]: the runs of FILE still running, but EXCEPT.
live_users() {
  local file=$1 except=${2:-} pid start
  [ -f "$file" ] || return 0
  while read -r pid start; do
    [ -n "$pid" ] || continue
    [ "$pid $start" = "$except" ] && continue
    [ "$(run_id "$pid")" = "$pid $start" ] && echo "$pid $start"
  done <"$file"
  return 0
}

# with_state_lock DIR COMMAND...: one start or stop of the folder at a time.
with_state_lock() {
  local dir=$1
  shift
  mkdir -p "$dir"
  (
    flock 9
    "$@"
  ) 9>"$dir/.lock"
}

#!/usr/bin/env bash
# The data service for the integration tests: one real `dataservice` process
# per ctest run, in front of the throwaway PostgreSQL cluster.
#
#   dataservice-fixture.sh start STATE_DIR PROGRAM PG_ENV_FILE
#   dataservice-fixture.sh stop  STATE_DIR
#   dataservice-fixture.sh restart STATE_DIR   stop and start again on the same port and folders
#
# QOVA_DS_MAX_CLIENTS sets the service's MaxClients and QOVA_DS_FEATURES its
# Features (their defaults otherwise).
#
# Any database of the cluster may be opened through it, so that each suite
# opens the database it cloned for itself. The configuration, file store,
# backup and log folders are temporary and go with the service.
set -euo pipefail
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/fixture-users.sh"

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

value_of() { # value_of FILE KEY
  sed -n "s/^$2=//p" "$1"
}

# launch PROGRAM DIR: starts the service on DIR's config, waits until it
# listens and prints its pid.
launch() {
  local program=$1 dir=$2 pid before
  before=$(grep -c "listening on" "$dir/log/dataservice.out" 2>/dev/null || true)
  # Detached from ctest's pipes and process group: ctest must not wait for it.
  setsid "$program" --config "$dir/dataservice.ini" </dev/null >>"$dir/log/dataservice.out" 2>&1 9>&- &
  pid=$!
  for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      cat "$dir/log/dataservice.out" >&2
      return 1
    fi
    if [ "$(grep -c "listening on" "$dir/log/dataservice.out" 2>/dev/null || true)" -gt "${before:-0}" ]; then
      echo "$pid"
      return 0
    fi
    sleep 0.1
  done
  echo "dataservice-fixture: no answer from the service" >&2
  kill "$pid"
  return 1
}

# end_service PID DIR: stops the process this fixture started (its command
# line names our config), waiting for it.
end_service() {
  local pid=$1 dir=$2
  if [ -n "$pid" ] && grep -qs "$dir/dataservice.ini" "/proc/$pid/cmdline"; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
  fi
}

# start_service STATE PROGRAM PG_ENV_FILE RUN: a new service, or the one
# another run of this state folder is still testing on.
start_service() {
  local state=$1 program=$2 pgenv=$3 me=$4 others dir port pid
  [ -f "$pgenv" ] || { echo "dataservice-fixture: no test cluster ($pgenv)" >&2; exit 1; }
  others=$(live_users "$state/service.users" "$me")
  if [ -n "$others" ] && [ -f "$state/service.env" ]; then
    pid=$(value_of "$state/service.env" QOVA_DS_PID)
    dir=$(value_of "$state/service.env" QOVA_DS_DIR)
    if grep -qs "$dir/dataservice.ini" "/proc/$pid/cmdline" \
       && [ "$(value_of "$state/service.env" QOVA_DS_PROGRAM)" = "$program" ] \
       && [ "$(value_of "$state/service.env" QOVA_DS_PGPORT)" = "$(value_of "$pgenv" PGPORT)" ]; then
      echo "$me" >>"$state/service.users"
      echo "dataservice-fixture: data service of the running test run (pid ${others%% *}) in $dir"
      return 0
    fi
  fi
  end_fixture "$state"
  dir=$(mktemp -d /tmp/qova-dstest.XXXXXX)
  mkdir -p "$dir/store" "$dir/backup" "$dir/log"
  port=$(free_port)
  cat >"$dir/dataservice.ini" <<INI
[Server]
ListenAddress=127.0.0.1
Port=$port
LogFolder=$dir/log
${QOVA_DS_MAX_CLIENTS:+MaxClients=$QOVA_DS_MAX_CLIENTS}
${QOVA_DS_FEATURES:+Features=$QOVA_DS_FEATURES}

[PostgreSQL]
Host=$(value_of "$pgenv" PGHOST)
Port=$(value_of "$pgenv" PGPORT)
User=postgres
AcceptAnyDatabase=true

[FileStore]
Root=$dir/store

[UpdateStore]
Root=$dir/updates

[Backup]
Folder=$dir/backup

[Databases]
qova_upd_form_a="Учебная база"
qova_upd_form_b=Резерв

[ServerRun]
noop=$(command -v true)
fails=$(command -v false)

; The service checks logins (Features keeps its default); the fixtures log
; in with this account (testing/FixtureLogin.h).
[DomainLogins]
qova-tests/fixture=1
INI
  if ! pid=$(launch "$program" "$dir"); then
    rm -rf "$dir"
    exit 1
  fi
  cat >"$state/service.env" <<ENV
QOVA_DS_HOST=127.0.0.1
QOVA_DS_PORT=$port
QOVA_DS_PID=$pid
QOVA_DS_DIR=$dir
QOVA_DS_PROGRAM=$program
QOVA_DS_PGPORT=$(value_of "$pgenv" PGPORT)
ENV
  echo "$me" >"$state/service.users"
  echo "dataservice-fixture: data service on 127.0.0.1:$port (pid $pid, $dir)"
}

# stop_service STATE RUN: RUN is done with the service; it stops when no
# other run of the folder is testing on it.
stop_service() {
  local state=$1 me=$2 others
  others=$(live_users "$state/service.users" "$me")
  if [ -f "$state/service.env" ] && [ -n "$others" ]; then
    echo "$others" >"$state/service.users"
    return 0
  fi
  end_fixture "$state"
}

# end_fixture STATE: the folder's service stopped and its files removed.
end_fixture() {
  local state=$1 pid dir
  [ -f "$state/service.env" ] || { rm -f "$state/service.users"; return 0; }
  pid=$(value_of "$state/service.env" QOVA_DS_PID)
  dir=$(value_of "$state/service.env" QOVA_DS_DIR)
  end_service "$pid" "$dir"
  case "$dir" in
    /tmp/qova-dstest.*) rm -rf "$dir" ;;
  esac
  rm -f "$state/service.env" "$state/service.users"
}

case "${1:-}" in
  start)
    with_state_lock "$2" start_service "$2" "$3" "$4" "$(run_id "$PPID")"
    ;;
  stop)
    with_state_lock "$2" stop_service "$2" "$(run_id "$PPID")"
    ;;
  restart)
    state=$2
    [ -f "$state/service.env" ] || { echo "dataservice-fixture: no service in $state" >&2; exit 1; }
    pid=$(value_of "$state/service.env" QOVA_DS_PID)
    dir=$(value_of "$state/service.env" QOVA_DS_DIR)
    program=$(value_of "$state/service.env" QOVA_DS_PROGRAM)
    end_service "$pid" "$dir"
    pid=$(launch "$program" "$dir") || exit 1
    sed -i "s/^QOVA_DS_PID=.*/QOVA_DS_PID=$pid/" "$state/service.env"
    echo "dataservice-fixture: data service restarted (pid $pid)"
    ;;
  *)
    echo "usage: $0 start STATE_DIR PROGRAM PG_ENV_FILE | stop STATE_DIR | restart STATE_DIR" >&2
    exit 2
    ;;
esac

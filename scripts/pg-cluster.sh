#!/usr/bin/env bash
# PostgreSQL 15 clusters for the tests and for the local run.
#
#   pg-cluster.sh test-start STATE_DIR DB_DIR [MOMENT]
#                                               throwaway cluster + template database; with
#                                               MOMENT ("YYYY-MM-DD hh:mm:ss") the server's
#                                               clock starts there (libfaketime) and runs on;
#                                               QOVA_TEST_NOW overrides MOMENT
#   pg-cluster.sh test-stop  STATE_DIR          stop it and remove its files
#                                               Runs of one STATE_DIR at the same time (two ctest
#                                               runs of a build tree) share its cluster: the
#                                               last one to stop it stops it
#   pg-cluster.sh local-start DB_DIR            persistent cluster with the demo database
#   pg-cluster.sh local-stop
#
# QOVA_PG_MAX_CONNECTIONS (default 200) sizes a new cluster; the load bench
# raises it for its hundreds of client sessions.
#
# Servers run as user postgres when started by root (the server refuses root),
# listen on 127.0.0.1 only and use trust authentication: they are private to
# this machine's loopback and hold test or demo data only.
set -euo pipefail

PGBIN=${PGBIN:-/usr/lib/postgresql/15/bin}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/fixture-users.sh"
LOCALE=ru_RU.UTF-8

# The caller's libfaketime (the clock sweep preloads it into the whole ctest
# tree) stays on this side: a server-user process handed root's shared clock
# (FAKETIME_SHARED) cannot open it and makes one of its own under its pid,
# which fails when an earlier run left a root-owned one of that pid in
# /dev/shm. The server's own clock is set by start_cluster.
# The state folder's lock (fixture-users.sh) is not handed to the server.
as_server_user() {
  if [ "$(id -u)" -eq 0 ]; then
    env -u LD_PRELOAD -u FAKETIME_SHARED runuser -u postgres -- "$@" 9>&-
  else
    env -u LD_PRELOAD -u FAKETIME_SHARED "$@" 9>&-
  fi
}

own_for_server() {
  if [ "$(id -u)" -eq 0 ]; then chown -R postgres:postgres "$1"; fi
}

ensure_locale() {
  if ! locale -a 2>/dev/null | grep -qiE '^ru_RU\.utf-?8$'; then
    echo "pg-cluster: generating locale $LOCALE"
    localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
  fi
}

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

# init_cluster DATA_DIR PORT LC_MESSAGES
init_cluster() {
  local data=$1 port=$2 messages=$3
  mkdir -p "$data"
  own_for_server "$data"
  chmod 700 "$data"
  as_server_user "$PGBIN/initdb" -D "$data" -U postgres -A trust -E UTF8 --locale="$LOCALE" \
    --lc-messages="$messages" >"$data.initdb.log" 2>&1 || { cat "$data.initdb.log"; exit 1; }
  cat >>"$data/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$data'
datestyle = 'ISO, DMY'
max_connections = ${QOVA_PG_MAX_CONNECTIONS:-200}
CONF
}

FAKETIME_LIB=${FAKETIME_LIB:-/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1}

start_cluster() {
  local data=$1 extra=${2:-} moment=${3:-}
  local clock=()
  if [ -n "$moment" ]; then
    [ -f "$FAKETIME_LIB" ] || { echo "pg-cluster: $FAKETIME_LIB missing (scripts/install-deps.sh installs faketime)"; exit 1; }
    # The tests' clock: now() and current_date of the server follow the
    # moment the test programs start on, whatever the machine's clock says.
    clock=(env LD_PRELOAD="$FAKETIME_LIB" FAKETIME="@$moment" FAKETIME_DONT_FAKE_MONOTONIC=1 \
           FAKETIME_FORCE_MONOTONIC_FIX=0)
  fi
  as_server_user "${clock[@]}" "$PGBIN/pg_ctl" -D "$data" -l "$data/server.log" -w -t 60 ${extra:+-o "$extra"} start >/dev/null \
    || { cat "$data/server.log"; exit 1; }
}

# The template's sources and the clock: a run shares a running cluster only
# if it would have built the same one.
cluster_kind() { # cluster_kind DB_DIR MOMENT
  local sources
  sources=$(cd "$1" && find . -path ./tests -prune -o -type f -print0 | sort -z | xargs -0 sha1sum | sha1sum)
  echo "${sources%% *} ${2// /_}"
}

# test_start STATE DB_DIR MOMENT RUN: a new cluster, or the one another run
# of this state folder is still testing on.
test_start() {
  local state=$1 dbdir=$2 moment=$3 me=$4 kind others data port
  ensure_locale
  kind=$(cluster_kind "$dbdir" "$moment")
  others=$(live_users "$state/cluster.users" "$me")
  if [ -n "$others" ] && [ -f "$state/cluster.env" ]; then
    data=$(sed -n 's/^QOVA_PG_DATA=//p' "$state/cluster.env")
    if as_server_user "$PGBIN/pg_ctl" -D "$data" status >/dev/null 2>&1; then
      if [ "$(sed -n 's/^QOVA_PG_KIND=//p' "$state/cluster.env")" != "$kind" ]; then
        echo "pg-cluster: another test run of $state (pid ${others%% *}) tests on a cluster of other" \
             "database sources or another clock; it is left running, wait for it to end" >&2
        exit 1
      fi
      echo "$me" >>"$state/cluster.users"
      echo "pg-cluster: test cluster of the running test run (pid ${others%% *}) in $data"
      return 0
    fi
  fi
  stop_cluster "$state"
  data=$(mktemp -d /tmp/qova-pgtest.XXXXXX)
  port=$(free_port)
  # Messages in C keep the server's error texts stable for the tests.
  init_cluster "$data" "$port" C
  # Nothing of it outlives the run: no durability. No autovacuum either: its
  # workers visit every test database in turn, and a database with a
  # session on it can be neither copied nor put back (testing/PgTestDatabase).
  start_cluster "$data" "-c fsync=off -c synchronous_commit=off -c full_page_writes=off -c autovacuum=off -c jit=off" \
    "$moment"
  bash "$dbdir/build-db.sh" 127.0.0.1 "$port" qova_template
  cat >"$state/cluster.env" <<ENV
PGHOST=127.0.0.1
PGPORT=$port
QOVA_TEMPLATE_DB=qova_template
QOVA_PG_DATA=$data
QOVA_PG_KIND=$kind
ENV
  echo "$me" >"$state/cluster.users"
  echo "pg-cluster: test cluster on 127.0.0.1:$port ($data)"
}

# test_stop STATE RUN: RUN is done with the cluster; it stops when no other
# run of the folder is testing on it.
test_stop() {
  local state=$1 me=$2 others
  others=$(live_users "$state/cluster.users" "$me")
  if [ -f "$state/cluster.env" ] && [ -n "$others" ]; then
    echo "$others" >"$state/cluster.users"
    return 0
  fi
  stop_cluster "$state"
}

# stop_cluster STATE: the folder's cluster stopped and its files removed.
stop_cluster() {
  local state=$1 data
  [ -f "$state/cluster.env" ] || { rm -f "$state/cluster.users"; return 0; }
  data=$(sed -n 's/^QOVA_PG_DATA=//p' "$state/cluster.env")
  if [ -n "$data" ] && [ -d "$data" ]; then
    as_server_user "$PGBIN/pg_ctl" -D "$data" -m immediate -w stop >/dev/null 2>&1 || true
    rm -rf "$data" "$data.initdb.log"
  fi
  rm -f "$state/cluster.env" "$state/cluster.users"
}

case "${1:-}" in
  test-start)
    state=$2; dbdir=$3; moment=${QOVA_TEST_NOW:-${4:-}}
    with_state_lock "$state" test_start "$state" "$dbdir" "$moment" "$(run_id "$PPID")"
    ;;
  test-stop)
    with_state_lock "$2" test_stop "$2" "$(run_id "$PPID")"
    ;;
  local-start)
    dbdir=$2
    source "$HERE/local-env.sh"
    ensure_locale
    if [ ! -f "$QOVA_PG_DATA/PG_VERSION" ]; then
      echo "pg-cluster: creating the local cluster in $QOVA_PG_DATA"
      init_cluster "$QOVA_PG_DATA" "$QOVA_PG_PORT" "$LOCALE"
    fi
    if ! as_server_user "$PGBIN/pg_ctl" -D "$QOVA_PG_DATA" status >/dev/null 2>&1; then
      start_cluster "$QOVA_PG_DATA"
    fi
    if ! psql -h 127.0.0.1 -p "$QOVA_PG_PORT" -U postgres -d postgres -tAc \
         "select 1 from pg_database where datname = '$QOVA_DB_NAME'" | grep -q 1; then
      echo "pg-cluster: building database $QOVA_DB_NAME with demo data"
      bash "$dbdir/build-db.sh" 127.0.0.1 "$QOVA_PG_PORT" "$QOVA_DB_NAME" --demo
    fi
    echo "pg-cluster: local database $QOVA_DB_NAME on 127.0.0.1:$QOVA_PG_PORT"
    ;;
  local-stop)
    source "$HERE/local-env.sh"
    as_server_user "$PGBIN/pg_ctl" -D "$QOVA_PG_DATA" -w stop >/dev/null 2>&1 || true
    ;;
  *)
    echo "usage: $0 test-start STATE DB_DIR | test-stop STATE | local-start DB_DIR | local-stop" >&2
    exit 2
    ;;
esac

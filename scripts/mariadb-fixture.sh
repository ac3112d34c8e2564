#!/usr/bin/env bash
# A throwaway MariaDB server for the tests of the updater's MySQL export.
#
#   mariadb-fixture.sh start STATE_DIR SCHEMA_SQL   own data folder, own port and socket, the schema loaded
#   mariadb-fixture.sh stop  STATE_DIR              stop it and remove its files
#
# No system service is used. The server listens on 127.0.0.1 and on a socket
# in its own folder under /tmp; root logs in without password: it holds fixture rows only.
# STATE_DIR/mariadb.env gets QOVA_MARIADB_SOCKET, QOVA_MARIADB_PORT and
# QOVA_MARIADB_DB for the tests.
set -euo pipefail

MARIADBD=${MARIADBD:-/usr/sbin/mariadbd}
DATABASE=qova_mysql_fixture

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

# The server refuses to run as root.
server_user() {
  if [ "$(id -u)" -eq 0 ]; then echo mysql; else id -un; fi
}

start() {
  local dir=$1 schema=$2 user port root
  user=$(server_user)
  stop "$dir" 2>/dev/null || true
  mkdir -p "$dir"
  # The server's files live under /tmp, as the test cluster's do: the server
  # user may not pass through the folders of the build tree (a clone in a
  # root-only folder).
  root=$(mktemp -d /tmp/qova-mariadb.XXXXXX)
  echo "$root" >"$dir/root"
  mkdir -p "$root/data" "$root/run"
  if [ "$(id -u)" -eq 0 ]; then chown -R "$user" "$root"; fi
  mariadb-install-db --no-defaults --user="$user" --datadir="$root/data" \
    --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1 \
    || { cat "$dir/install.log" >&2; return 1; }
  port=$(free_port)
  setsid "$MARIADBD" --no-defaults --user="$user" --datadir="$root/data" --port="$port" \
    --bind-address=127.0.0.1 --socket="$root/run/mariadb.sock" --pid-file="$root/run/mariadb.pid" \
    --skip-name-resolve --log-error="$root/server.log" </dev/null >/dev/null 2>&1 &
  echo $! >"$dir/server.pid"
  for _ in $(seq 1 200); do
    if mariadb --no-defaults --socket="$root/run/mariadb.sock" -uroot -e 'SELECT 1' >/dev/null 2>&1; then
      mariadb --no-defaults --socket="$root/run/mariadb.sock" -uroot \
        -e "CREATE DATABASE $DATABASE CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci"
      mariadb --no-defaults --socket="$root/run/mariadb.sock" -uroot "$DATABASE" <"$schema"
      printf 'QOVA_MARIADB_SOCKET=%s\nQOVA_MARIADB_PORT=%s\nQOVA_MARIADB_DB=%s\n' \
        "$root/run/mariadb.sock" "$port" "$DATABASE" >"$dir/mariadb.env"
      return 0
    fi
    if ! kill -0 "$(cat "$dir/server.pid")" 2>/dev/null; then
      cat "$root/server.log" >&2 || true
      return 1
    fi
    sleep 0.1
  done
  echo "mariadb-fixture: the server does not answer" >&2
  cat "$root/server.log" >&2 || true
  return 1
}

# Stops only the process this fixture started (its command line names our folder).
stop() {
  local dir=$1 pid="" root=""
  [ -f "$dir/server.pid" ] && pid=$(cat "$dir/server.pid")
  [ -f "$dir/root" ] && root=$(cat "$dir/root")
  if [ -n "$pid" ] && [ -n "$root" ] && grep -qs "$root/data" "/proc/$pid/cmdline"; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 200); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
  fi
  case "$root" in
    /tmp/qova-mariadb.*) rm -rf "$root" ;;
  esac
  rm -rf "$dir"
}

case "${1:-}" in
  start) start "$2" "$3" ;;
  stop) stop "$2" ;;
  *) echo "usage: $0 start STATE_DIR SCHEMA_SQL | stop STATE_DIR" >&2; exit 2 ;;
esac

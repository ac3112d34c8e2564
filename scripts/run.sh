#!/usr/bin/env bash
# Installs what is needed, builds, starts the local PostgreSQL cluster with the
# demo database, then the data service in front of it, then the client.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$QOVA_ROOT/scripts/install-deps.sh"
bash "$QOVA_ROOT/scripts/build.sh" default
bash "$QOVA_ROOT/scripts/pg-cluster.sh" local-start "$QOVA_ROOT/db"
source "$QOVA_ROOT/scripts/local-env.sh"

QOVA_SERVICE_PORT=${QOVA_SERVICE_PORT:-7079}
config=$QOVA_DATA_HOME/dataservice.ini
mkdir -p "$QOVA_DATA_HOME/store" "$QOVA_DATA_HOME/backup" "$QOVA_DATA_HOME/log"
# The demo files of the lessons' folders (materials, handed-in homework);
# what the store already holds stays as it is.
if [ -d "$QOVA_ROOT/db/demo/store" ]; then
  (cd "$QOVA_ROOT/db/demo/store" && find . -type f | while IFS= read -r f; do
    [ -e "$QOVA_DATA_HOME/store/$f" ] || install -D -m 644 "$f" "$QOVA_DATA_HOME/store/$f"
  done)
fi
if [ ! -f "$config" ]; then
  cat >"$config" <<INI
[Server]
ListenAddress=127.0.0.1
Port=$QOVA_SERVICE_PORT
LogFolder=$QOVA_DATA_HOME/log

[PostgreSQL]
Host=127.0.0.1
Port=$QOVA_PG_PORT
User=postgres

[Databases]
$QOVA_DB_NAME="QOVA, демонстрационная база"

[FileStore]
Root=$QOVA_DATA_HOME/store

[UpdateStore]
Root=$QOVA_DATA_HOME/updates

[Backup]
Folder=$QOVA_DATA_HOME/backup
INI
fi

pidfile=$QOVA_DATA_HOME/dataservice.pid
if [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null; then
  echo "run: data service already running (pid $(cat "$pidfile"))"
else
  "$QOVA_ROOT/build/default/dataservice/dataservice" --config "$config" \
    >>"$QOVA_DATA_HOME/log/dataservice.out" 2>&1 &
  echo $! >"$pidfile"
  sleep 1
  kill -0 "$(cat "$pidfile")" 2>/dev/null || { tail -20 "$QOVA_DATA_HOME/log/dataservice.out"; exit 1; }
  echo "run: data service on 127.0.0.1:$QOVA_SERVICE_PORT (pid $(cat "$pidfile"), config $config)"
fi
echo "run: database $QOVA_DB_NAME on 127.0.0.1:$QOVA_PG_PORT"

# The client's settings file names the local service and the demo database.
client_ini=$QOVA_DATA_HOME/qova.app.ini
if [ ! -f "$client_ini" ]; then
  printf '[MAIN]\r\nHost=127.0.0.1\r\nPort=%s\r\nDatabase=%s\r\n' "$QOVA_SERVICE_PORT" "$QOVA_DB_NAME" >"$client_ini"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run: no display; start the client from a desktop session or under Xvfb (DISPLAY=:99):"
  echo "  $QOVA_ROOT/build/default/app/qova -c $client_ini --test"
  exit 0
fi
echo "run: client with $client_ini (login admin; stop the service with: bash scripts/stop.sh)"
# --test: the demo database carries the release number of the published
# updates, which this development build does not.
exec "$QOVA_ROOT/build/default/app/qova" -c "$client_ini" --test

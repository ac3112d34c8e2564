#!/usr/bin/env bash
# Stops the local data service and the local PostgreSQL cluster.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/local-env.sh"
pidfile=$QOVA_DATA_HOME/dataservice.pid
if [ -f "$pidfile" ]; then
  kill "$(cat "$pidfile")" 2>/dev/null || true
  rm -f "$pidfile"
fi
bash "$HERE/pg-cluster.sh" local-stop

#!/usr/bin/env bash
# Installs what is needed, builds, starts the local PostgreSQL cluster with the
# demo database and then the programs on top of it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$QOVA_ROOT/scripts/install-deps.sh"
bash "$QOVA_ROOT/scripts/build.sh" default
bash "$QOVA_ROOT/scripts/pg-cluster.sh" local-start "$QOVA_ROOT/db"
source "$QOVA_ROOT/scripts/local-env.sh"
echo "run: database ready: psql -h 127.0.0.1 -p $QOVA_PG_PORT -U postgres $QOVA_DB_NAME"
echo "run: the data service and the client program are not built yet"

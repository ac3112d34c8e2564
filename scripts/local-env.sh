# Where the persistent local cluster and its data live. Root's home is closed
# to the postgres user, so root keeps it under /var/lib; others under their
# own data folder.
if [ "$(id -u)" -eq 0 ]; then
  QOVA_DATA_HOME=${QOVA_DATA_HOME:-/var/lib/qova}
else
  QOVA_DATA_HOME=${QOVA_DATA_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/qova}
fi
QOVA_PG_DATA=${QOVA_PG_DATA:-$QOVA_DATA_HOME/pgdata}
QOVA_PG_PORT=${QOVA_PG_PORT:-54329}
QOVA_DB_NAME=${QOVA_DB_NAME:-qova}
export QOVA_DATA_HOME QOVA_PG_DATA QOVA_PG_PORT QOVA_DB_NAME

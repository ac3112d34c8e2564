#!/usr/bin/env bash
# make-reference.sh [BUILD_DIR]
# Writes update-1.1.97.3/pg_etalon.xml again: the structure the updater's own
# export reads from a database that db/build-db.sh --demo builds in a
# throwaway cluster, through a throwaway data service; then the package's
# update.xml with the new size and checksum. BUILD_DIR (default
# build/default) holds the programs dataservice, updexport and updpack.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build/default}" && pwd)
package=$here/update-1.1.97.3
for program in dataservice/dataservice updater/updexport updater/updpack; do
  [ -x "$build/$program" ] || { echo "make-reference: $build/$program is not built" >&2; exit 1; }
done

state=$(mktemp -d /tmp/qova-sample-ref.XXXXXX)
cleanup() {
  bash "$root/scripts/dataservice-fixture.sh" stop "$state/ds" || true
  bash "$root/scripts/pg-cluster.sh" test-stop "$state/pg" || true
  rm -rf "$state"
}
trap cleanup EXIT

bash "$root/scripts/pg-cluster.sh" test-start "$state/pg" "$root/db"
pgport=$(sed -n 's/^PGPORT=//p' "$state/pg/cluster.env")
bash "$root/db/build-db.sh" 127.0.0.1 "$pgport" qova --demo
# The export reads the structure without a user: a throwaway service on a
# throwaway cluster, without the login check (feature bit 0).
QOVA_DS_FEATURES=2 bash "$root/scripts/dataservice-fixture.sh" start "$state/ds" "$build/dataservice/dataservice" "$state/pg/cluster.env"
dsport=$(sed -n 's/^QOVA_DS_PORT=//p' "$state/ds/service.env")
# A fixed hash seed keeps the attributes in one order from run to run.
QT_HASH_SEED=0 "$build/updater/updexport" 127.0.0.1 "$dsport" qova "$state/pg_etalon.xml"
cp "$state/pg_etalon.xml" "$package/pg_etalon.xml"

cd "$package"
"$build/updater/updpack" . 1.1.97.3 SQL=1.1.97.3.sql DatabaseCompare=pg_etalon.xml \
  DatabaseVersionFile=client.zip DatabaseVersionXML=version.xml
echo "make-reference: $package/pg_etalon.xml ($(wc -c <"$package/pg_etalon.xml") bytes)"

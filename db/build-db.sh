#!/usr/bin/env bash
# build-db.sh HOST PORT DBNAME [--demo]
# Creates DBNAME from the files of this folder: extensions, compatibility
# functions, schema, functions, views, seed rows, and with --demo the demo data.
set -euo pipefail
host=$1; port=$2; db=$3; demo=${4:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export PGOPTIONS="--client-min-messages=warning"
psql_admin=(psql -X -q -v ON_ERROR_STOP=1 -h "$host" -p "$port" -U postgres -d postgres)

"${psql_admin[@]}" -c "DROP DATABASE IF EXISTS \"$db\"" >/dev/null
"${psql_admin[@]}" -c "CREATE DATABASE \"$db\" TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'ru_RU.UTF-8' LC_CTYPE 'ru_RU.UTF-8'"
"${psql_admin[@]}" -c "ALTER DATABASE \"$db\" SET datestyle = 'ISO, DMY'"

files=("$here/00_extensions.sql" "$here/01_compat.sql")
for sub in schema functions views seed; do
  while IFS= read -r f; do files+=("$f"); done < <(find "$here/$sub" -maxdepth 1 -name '*.sql' | sort)
done
if [ "$demo" = "--demo" ]; then
  while IFS= read -r f; do files+=("$f"); done < <(find "$here/demo" -maxdepth 1 -name '*.sql' | sort)
  files+=("$here/demo_sequences.sql")
fi

script=$(mktemp)
trap 'rm -f "$script"' EXIT
for f in "${files[@]}"; do printf '\\echo %s\n\\i %s\n' "${f#$here/}" "$f" >>"$script"; done
psql -X -q -v ON_ERROR_STOP=1 --single-transaction \
  -h "$host" -p "$port" -U postgres -d "$db" -f "$script" >/dev/null

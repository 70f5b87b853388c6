#!/usr/bin/env bash
# Runs a command with a throw-away PostgreSQL cluster: initdb into a temporary folder, a server that listens only
# on a unix socket inside it, the connection string in CONDAVERO_PG; the cluster is stopped and removed at the end.
# The cluster's default locale is ICU's root locale, so lower() and citext fold accented letters too.
set -euo pipefail

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  echo "PostgreSQL non installato: i casi su PostgreSQL saranno saltati" >&2
  exec "$@"
fi

as_owner=()
owner=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  owner=postgres
  as_owner=(runuser -u postgres --)
fi

dir=$(mktemp -d /tmp/condavero-pg.XXXXXX)
chmod 700 "$dir"
[ "$owner" != "$(id -un)" ] && chown "$owner" "$dir"
cleanup() {
  "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap cleanup EXIT

"${as_owner[@]}" "$bindir/initdb" -D "$dir/data" -U "$owner" --auth=trust --encoding=UTF8 --locale=C.UTF-8 \
  --locale-provider=icu --icu-locale=und >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
"${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
  -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c fsync=off -c max_connections=80" \
  start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
"${as_owner[@]}" "$bindir/psql" -h "$dir" -U "$owner" -d postgres -q -v ON_ERROR_STOP=1 \
  -c "create database condavero_test" >/dev/null
"${as_owner[@]}" "$bindir/psql" -h "$dir" -U "$owner" -d condavero_test -q -v ON_ERROR_STOP=1 \
  -c "create extension citext" >/dev/null

export CONDAVERO_PG="Provider=PostgreSQL;Data Source=$dir;Initial Catalog=condavero_test;User ID=$owner"
"$@"

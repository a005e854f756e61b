#!/usr/bin/env bash
# Starts a throwaway PostgreSQL cluster for the store tests (idempotent) and exports its
# connection string as VELMORA_TEST_PG. Sourced by scripts/services.sh (which stops the cluster
# again if it started it); can be sourced alone too. A cluster that will not start fails the
# run: the PostgreSQL tests are never skipped in CI.
declare -p VELMORA_PG_STOP >/dev/null 2>&1 || VELMORA_PG_STOP=()
declare -p VELMORA_SERVICE_STOPS >/dev/null 2>&1 || VELMORA_SERVICE_STOPS=()
velmora_pg_start() {
  local bin dir port user listen
  bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
  if [ -z "$bin" ] || [ ! -x "$bin/pg_ctl" ]; then
    echo "postgres: server binaries not found (package postgresql)" >&2
    return 1
  fi
  dir="${VELMORA_PG_DIR:-/tmp/velmora-pg}"
  port="${VELMORA_PG_PORT:-54329}"
  # Empty: the Unix socket in $dir alone, so no TCP port can be taken already.
  listen="${VELMORA_PG_LISTEN-127.0.0.1}"
  user="$(id -un)"
  # The server refuses to run as root: use the postgres account the package made.
  local run=()
  if [ "$(id -u)" -eq 0 ]; then
    user=postgres
    run=(runuser -u postgres --)
  fi
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$dir"
  if [ ! -f "$dir/data/PG_VERSION" ]; then
    "${run[@]}" "$bin/initdb" -D "$dir/data" -U "$user" --auth=trust -E UTF8 >"$dir/initdb.log" 2>&1 || {
      cat "$dir/initdb.log" >&2
      return 1
    }
  fi
  if ! "${run[@]}" "$bin/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
    "${run[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-c listen_addresses='$listen' -p $port -k $dir -c max_connections=300 -c fsync=off" start >/dev/null || {
      tail -n 20 "$dir/server.log" >&2
      return 1
    }
    VELMORA_PG_STOP=("${run[@]}" "$bin/pg_ctl" -D "$dir/data" -m fast -w stop)
    VELMORA_SERVICE_STOPS+=(velmora_pg_stop)
  fi
  export VELMORA_TEST_PG="host=${listen:-$dir} port=$port dbname=postgres user=$user"
  echo "postgres: running on ${listen:-$dir}:$port"
}
# Stops the cluster this shell started.
velmora_pg_stop() {
  [ "${#VELMORA_PG_STOP[@]}" -gt 0 ] || return 0
  "${VELMORA_PG_STOP[@]}" >/dev/null && echo "postgres: stopped the test cluster"
  VELMORA_PG_STOP=()
}
velmora_pg_start || { echo "postgres: could not start the test cluster" >&2; return 1 2>/dev/null || exit 1; }

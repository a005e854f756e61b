#!/usr/bin/env bash
# Several room nodes on loopback over one PostgreSQL database, with velmora-load spread over
# them: the players of each room of four connect to different nodes and meet on one.
#
#   bash scripts/nodes.sh [--nodes N] [--bin DIR] [--threads K] [velmora-load options...]
#   bash scripts/nodes.sh --nodes 3 --clients 1000 --seconds 15 --rate 2 --threads 8 --json
#
# The nodes use a database of their own on the test cluster (scripts/services/postgres.sh),
# dropped again at the end; a cluster this script started is stopped too. Built binaries are
# taken from build-release (--bin to change).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

nodes=3
bin=build-release
load=()
server_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --nodes) nodes="$2"; shift 2 ;;
    --bin) bin="$2"; shift 2 ;;
    --threads) server_args+=(--threads "$2"); load+=(--threads "$2"); shift 2 ;;
    *) load+=("$1"); shift ;;
  esac
done
for exe in server/velmora-server tools/velmora-load; do
  [ -x "$bin/$exe" ] || { echo "nodes: $bin/$exe is missing (bash scripts/build.sh release velmora-server velmora-load)" >&2; exit 2; }
done

# shellcheck source=services.sh
source scripts/services.sh
pg_user="$(sed -n 's/.*user=\([^ ]*\).*/\1/p' <<<"$VELMORA_TEST_PG")"
pg_port="$(sed -n 's/.*port=\([^ ]*\).*/\1/p' <<<"$VELMORA_TEST_PG")"
db="velmora_nodes_$$"
psql "$VELMORA_TEST_PG" -qc "CREATE DATABASE $db" >/dev/null

pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  psql "$VELMORA_TEST_PG" -qc "DROP DATABASE IF EXISTS $db" >/dev/null 2>&1 || true
  velmora_services_stop
}
trap cleanup EXIT

base="${VELMORA_NODES_PORT:-17450}"
urls=()
for ((i = 0; i < nodes; i++)); do
  port=$((base + i))
  # Every bot comes from 127.0.0.1: the per-address limits would stop the crowd at its door.
  "$bin/server/velmora-server" --listen "127.0.0.1:$port" --log-level warning \
    --store "postgresql://$pg_user@127.0.0.1:$pg_port/$db" --max-connections-per-address 20000 \
    --join-rate-per-address 100000 --join-burst-per-address 100000 "${server_args[@]}" &
  pids+=("$!")
  urls+=("ws://127.0.0.1:$port")
done
for ((i = 0; i < nodes; i++)); do
  for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$((base + i))") 2>/dev/null && break
    sleep 0.1
  done
done
echo "nodes: ${urls[*]} over PostgreSQL database $db" >&2

IFS=,
server="${urls[*]}"
pidlist="${pids[*]}"
unset IFS
# Dev tickets live in one node's memory: the bots log in through the backend, whose
# sessions every node checks in the shared database.
"$bin/tools/velmora-load" --server "$server" --login backend --server-pid "$pidlist" "${load[@]}"

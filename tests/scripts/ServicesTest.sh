#!/usr/bin/env bash
# The test services stop when the run that started them ends, however it ends, and a service
# that was running before is left running. Uses a cluster of its own, on a Unix socket in a
# directory of its own: a TCP port could already be taken on a busy machine.
set -uo pipefail
root="${VELMORA_SOURCE_DIR:?}"
export VELMORA_PG_DIR="$(mktemp -d /tmp/velmora-services-test.XXXXXX)"
export VELMORA_PG_LISTEN=""
bin="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)"
as=()
[ "$(id -u)" -eq 0 ] && as=(runuser -u postgres --)
running() { "${as[@]}" "$bin/pg_ctl" -D "$VELMORA_PG_DIR/data" status >/dev/null 2>&1; }
fail() {
  echo "FAIL: $*" >&2
  tail -n 20 "$VELMORA_PG_DIR/server.log" "$VELMORA_PG_DIR/start.log" >&2 2>/dev/null
  running && "${as[@]}" "$bin/pg_ctl" -D "$VELMORA_PG_DIR/data" -m immediate stop >/dev/null
  rm -rf "$VELMORA_PG_DIR"
  exit 1
}

for ending in "exit 3" "false" "kill -TERM \$\$" "kill -INT \$\$"; do
  bash -c "set -e; source '$root/scripts/services.sh' >/dev/null; $ending" >/dev/null 2>&1
  running && fail "the cluster outlived a run that ended with: $ending"
done

# Started beforehand: a run leaves it as it found it.
# (A start right after a stop may find the old server still letting go on a busy machine.)
for try in 1 2 3; do
  bash -c "source '$root/scripts/services/postgres.sh'" >>"$VELMORA_PG_DIR/start.log" 2>&1
  running && break
  sleep 1
done
running || fail "the cluster didn't start"
bash -c "source '$root/scripts/services.sh' >/dev/null; exit 1" >/dev/null 2>&1
running || fail "a run stopped a cluster it didn't start"
"${as[@]}" "$bin/pg_ctl" -D "$VELMORA_PG_DIR/data" -m fast -w stop >/dev/null
rm -rf "$VELMORA_PG_DIR"
echo "services stop with the run that started them"

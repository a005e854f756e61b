#!/usr/bin/env bash
# Usage: check-install.sh BUILD_DIR WORK_DIR
# Installs BUILD_DIR into WORK_DIR/prefix, then, from another folder and with a fresh home, runs
# the installed game headless and the installed server on its installed configuration.
set -euo pipefail
build="$1"
work="$2"
prefix="$work/prefix"
fail() {
  echo "check-install: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work/elsewhere" "$work/home"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

for file in bin/velmora bin/velmora-server share/velmora/localization.csv \
  share/velmora/FX/Ding.wav share/applications/velmora.desktop \
  etc/velmora/server.conf etc/velmora/backend.json lib/systemd/system/velmora-server.service; do
  [ -e "$prefix/$file" ] || fail "$file is not installed"
done
for size in 16 22 24 32 48 64 128 256 512; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/velmora.png"
  [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "$icon is no PNG"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/velmora.desktop"
fi

cd "$work/elsewhere"
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
unset VELMORA_ASSETS_DIR VELMORA_SERVER
# The game finds the data installed beside it, not the source tree it was built from.
"$prefix/bin/velmora" --help | grep -qF "data files: $prefix/share/velmora " ||
  fail "the installed game does not read $prefix/share/velmora"
"$prefix/bin/velmora" --headless --frames 30 --screenshot shot.png >game.log 2>&1 ||
  fail "the installed game failed: $(cat game.log)"
[ -s shot.png ] || fail "the installed game drew nothing"

"$prefix/bin/velmora-server" --help | grep -q -- "--config FILE" || fail "velmora-server --help"
# The installed configuration as the service reads it, on a free port and a store of its own.
"$prefix/bin/velmora-server" --config "$prefix/etc/velmora/server.conf" \
  --listen 127.0.0.1:0 --store "sqlite:$work/server.db" 2>server.log &
server=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' server.log)
  [ -n "$port" ] && break
  kill -0 "$server" 2>/dev/null || fail "the server stopped: $(cat server.log)"
  sleep 0.1
done
[ -n "$port" ] || fail "the server did not start: $(cat server.log)"
exec 3<>"/dev/tcp/127.0.0.1/$port"
printf 'GET /health HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' >&3
grep -q '"status":"ok"' <&3 || fail "no health answer"
exec 3<&-
kill -TERM "$server"
wait "$server" || fail "the server did not stop cleanly on SIGTERM: $(cat server.log)"

# Installing again keeps a configuration the administrator edited.
echo "# edited" >>"$prefix/etc/velmora/server.conf"
cmake --install "$build" --prefix "$prefix" >>"$work/install.log"
grep -q "^# edited" "$prefix/etc/velmora/server.conf" || fail "a second install lost an edit"
echo "check-install: installed programs run from $work/elsewhere"

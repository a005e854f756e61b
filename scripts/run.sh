#!/usr/bin/env bash
# Sets everything up, starts a local server on its embedded SQLite store, and runs the game.
# Extra arguments go to the game (for example --headless --frames 300 --screenshot shot.png).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
# Only what runs: the game and its server (the tests are built by scripts/test.sh).
bash scripts/build.sh release velmora velmora-server

bin=build-release
data="${XDG_DATA_HOME:-$HOME/.local/share}/velmora"
mkdir -p "$data"

server_pid=""
if [ -x "$bin/server/velmora-server" ]; then
  port="${VELMORA_PORT:-7350}"
  "$bin/server/velmora-server" --listen "127.0.0.1:$port" --store "sqlite:$data/server.db" \
    --backend-config server/config/backend.example.json &
  server_pid=$!
  trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true' EXIT
  export VELMORA_SERVER="http://127.0.0.1:$port"
fi

"$bin/src/app/velmora" "$@"

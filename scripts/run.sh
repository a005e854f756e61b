#!/usr/bin/env bash
# Sets everything up, starts a local server on its embedded SQLite store, and runs the game.
# Extra arguments go to the game (for example --headless --frames 300 --screenshot shot.png).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
bash scripts/build.sh release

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

if [ -x "$bin/src/app/velmora" ]; then
  "$bin/src/app/velmora" "$@"
elif [ -x "$bin/tools/velmora-sim" ]; then
  echo "run: the window is not built yet; playing seeded matches headless"
  "$bin/tools/velmora-sim" --matches 10 --seats 4 --seed 1 "$@"
elif [ -x "$bin/tools/velmora-headless" ]; then
  echo "run: the window is not built yet; playing a headless scripted match"
  "$bin/tools/velmora-headless" "$@"
else
  echo "run: nothing runnable is built yet"
fi

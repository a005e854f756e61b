#!/usr/bin/env bash
# Two players meet online: two game windows on one virtual X display, each with its own data
# folders (so each is an installation of its own), are started with `--online 2` against a local
# velmora-server that speaks TLS with a certificate made for the run; the game trusts that
# certificate alone (VELMORA_CA_FILE). They meet in a random room of two seats and play; a
# screenshot of each window goes to the output folder (default docs/online), and one of the
# whole display.
#
#   bash scripts/online-screens.sh [OUTPUT_DIR] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$(pwd)
out="${1:-docs/online}"
bin="${2:-build}"
game="$bin/src/app/velmora"
server="$bin/server/velmora-server"
for tool in Xvfb xdotool xwd xwdtopnm pnmcut pnmtopng openssl curl; do
  command -v "$tool" >/dev/null || { echo "online-screens: $tool is missing" >&2; exit 1; }
done
[ -x "$game" ] && [ -x "$server" ] || { echo "online-screens: build velmora and velmora-server in $bin" >&2; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)

work=$(mktemp -d)
display=":${VELMORA_XVFB_DISPLAY:-78}"
port="${VELMORA_ONLINE_SCREENS_PORT:-7378}"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The server's certificate, for its loopback address.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 \
  -subj /CN=127.0.0.1 -addext "subjectAltName=IP:127.0.0.1" \
  -keyout "$work/key.pem" -out "$work/cert.pem" >/dev/null 2>&1

Xvfb "$display" -screen 0 1920x560x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

"$server" --listen "127.0.0.1:$port" --store "sqlite:$work/server.db" \
  --tls-cert "$work/cert.pem" --tls-key "$work/key.pem" \
  --backend-config server/config/backend.example.json >"$work/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
  curl -sf --cacert "$work/cert.pem" "https://127.0.0.1:$port/health" >/dev/null && break
  sleep 0.1
done

export VELMORA_SERVER="https://127.0.0.1:$port"
export VELMORA_CA_FILE="$work/cert.pem"
export VELMORA_ASSETS_DIR="$root/assets"
export SDL_AUDIODRIVER=dummy

start_player() {  # NAME X SEAT_NAME: a fresh installation whose player is SEAT_NAME, its window at X
  local home="$work/$1"
  # The preferences a first start writes, with the player's name, so the seats tell apart.
  mkdir -p "$home/data/velmora"
  printf '{"int": {"1": 1, "coins": 1000, "didShowTutorial": 1, "isMusicEnabled": 1, "isSFXEnabled": 1}, "float": {}, "string": {"playerName": "%s"}}\n' \
    "$3" >"$home/data/velmora/preferences.json"
  XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    "$root/$game" --online 2 --size 960x540 >"$work/$1.log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  for _ in $(seq 100); do
    local wid
    wid=$(xdotool search --pid "$pid" 2>/dev/null | head -n 1 || true)
    # The first window found may be one the toolkit drops at once: try again until one moves.
    if [ -n "$wid" ] && xdotool windowmove "$wid" "$2" 0 2>/dev/null; then
      return 0
    fi
    sleep 0.1
  done
  echo "online-screens: the window of $1 did not open" >&2
  exit 1
}
shot() {  # NAME [LEFT]: the window at LEFT, or the whole display
  sleep 0.4
  if [ -n "${2:-}" ]; then
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmcut -left "$2" -top 0 -width 960 -height 540 |
      pnmtopng >"$out/$1.png"
  else
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out/$1.png"
  fi
  echo "online-screens: $1"
}

start_player first 0 Maya
sleep 2
start_player second 960 Tom

# The second player finds the first one's room; the room is full, the master deals.
sleep "${VELMORA_ONLINE_SCREENS_WAIT:-20}"
shot online-dealt

# The first player's turn: a card drawn from the deck, then one dragged onto the discard pile;
# the second window shows the discard and takes the turn.
xdotool mousemove 424 248 click 1
sleep 1.5
xdotool mousemove 869 484 mousedown 1
for step in $(seq 1 12); do
  xdotool mousemove $((869 - step * 28)) $((484 - step * 20))
  sleep 0.03
done
xdotool mousemove 535 245 mouseup 1
sleep 2.5
shot online-first 0
shot online-second 960
shot online-both
for name in first second; do
  grep -q "TLS check" "$work/$name.log" && { echo "online-screens: $name refused the server" >&2; exit 1; }
done
echo "online-screens: screenshots in $out"

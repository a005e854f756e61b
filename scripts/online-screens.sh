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
source scripts/screen-session.sh
screen_session online-screens "${1:-docs/online}" Xvfb xdotool xwd xwdtopnm pnmcut pnmtopng openssl curl
bin=$(screen_path "${2:-build}")
game="$bin/src/app/velmora"
server="$bin/server/velmora-server"
screen_need "$game" "$server"

# The server's certificate, for its loopback address.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 \
  -subj /CN=127.0.0.1 -addext "subjectAltName=IP:127.0.0.1" \
  -keyout "$work/key.pem" -out "$work/cert.pem" >/dev/null 2>&1

screen_display 1920x560 78
screen_server "${VELMORA_ONLINE_SCREENS_PORT:-7378}" \
  --tls-cert "$work/cert.pem" --tls-key "$work/key.pem"

export VELMORA_SERVER="$server_address"
export VELMORA_CA_FILE="$work/cert.pem"

start_player() {  # NAME X SEAT_NAME: a fresh installation whose player is SEAT_NAME, its window at X
  local home="$work/$1"
  # The preferences a first start writes, with the player's name, so the seats tell apart.
  mkdir -p "$home/data/velmora"
  printf '{"int": {"1": 1, "coins": 1000, "didShowTutorial": 1, "isMusicEnabled": 1, "isSFXEnabled": 1}, "float": {}, "string": {"playerName": "%s"}}\n' \
    "$3" >"$home/data/velmora/preferences.json"
  screen_start "$work/$1.log" env XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    XDG_CACHE_HOME="$home/cache" "$game" --online 2 --size 960x540
  screen_window "$screen_pid" "$2" 0 >/dev/null || screen_fail "the window of $1 did not open"
}
shot() {  # NAME [LEFT]: the window at LEFT, or the whole display
  sleep 0.4
  if [ -n "${2:-}" ]; then screen_shot "$1" "$2" 960 540; else screen_shot "$1"; fi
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
  if grep -q "TLS check" "$work/$name.log"; then screen_fail "$name refused the server"; fi
done
echo "online-screens: screenshots in $out"

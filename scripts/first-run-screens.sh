#!/usr/bin/env bash
# A newcomer's first run, played in a real window on a virtual X display with the real mouse and
# keyboard (xdotool), against a local velmora-server on a fresh store: language, name, avatar,
# the main menu, an offline match of two seats and a card drawn; then the game is closed and
# started again, straight into the main menu with the same name and coins. A screenshot of each
# step goes to the output folder (default docs/first-run).
#
#   bash scripts/first-run-screens.sh [OUTPUT_DIR] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/screen-session.sh
screen_session first-run "${1:-docs/first-run}" Xvfb xdotool xwd xwdtopnm pnmtopng curl
bin=$(screen_path "${2:-build}")
game="$bin/src/app/velmora"
server="$bin/server/velmora-server"
screen_need "$game" "$server"

screen_display 1280x720 77
screen_server "${VELMORA_FIRST_RUN_PORT:-7377}"

# Fresh data folders: the preferences, the save and the device's identity start empty.
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export VELMORA_SERVER="$server_address"

game_pid=""
start_game() {
  screen_start "$work/game.log" "$game" --seed 7
  game_pid=$screen_pid
  screen_window "$game_pid" >/dev/null || screen_fail "the game window did not open"
}
shot() {  # NAME: the whole screen, after the frames in flight have settled
  sleep 0.4
  screen_shot "$1"
}
click() { xdotool mousemove "$1" "$2" click 1; }

# 1. The first start: the splash, then the language question.
start_game
sleep 2.2
shot 01-splash
sleep 2.6
shot 02-language

# 2. English, then the guest window: an avatar and a name.
click 360 460
sleep 1.8
shot 03-guest-window
click 460 240
sleep 0.3
click 640 400
xdotool type --delay 60 "Ada Lovelace"
sleep 0.2
shot 04-name-and-avatar
click 640 540

# 3. The login on the local server, then the main menu.
sleep 5
shot 05-main-menu

# 4. An offline match of two seats, and a card drawn from the deck.
click 260 510
sleep 1.2
shot 06-player-count
click 395 330
sleep 0.4
click 640 550
sleep 4
shot 07-table
sleep 12
click 566 332
sleep 1.5
shot 08-card-drawn

# 5. Back to the menu and out: the back key pauses, Quit leaves the table, and the back key on
# the main menu asks whether to quit the game.
xdotool key Escape
sleep 1
shot 09-paused
click 640 615
sleep 1
click 500 490
sleep 5
shot 10-back-at-the-menu
xdotool key Escape
sleep 1
shot 11-quit-question
click 500 490
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game_pid" 2>/dev/null; then screen_fail "the game did not quit"; fi

# 6. Started again: straight to the main menu with the same name and coins.
start_game
sleep 6
shot 12-started-again
echo "first-run: screenshots in $out"

#!/usr/bin/env bash
# A four-seat offline match in a real window on a virtual X display, played with the real mouse
# (xdotool): a tap on the deck, then a card of the hand dragged onto the first build pile. A
# screenshot of the table after the draw, one in the middle of the drag (the cells that take
# the card are lit) and one after the release go to the output folder (default docs/pictures).
#
#   bash scripts/window-drag.sh [OUTPUT_DIR] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/screen-session.sh
screen_session window-drag "${1:-docs/pictures}" Xvfb xdotool xwd xwdtopnm pnmtopng
bin=$(screen_path "${2:-build}")
game="$bin/src/app/velmora"
screen_need "$game"

screen_display 1280x720 78

# Fresh data folders, so no earlier save or preference changes the match.
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"

screen_start "$work/game.log" "$game" --offline 4 --seed 1
screen_window "$screen_pid" >/dev/null || screen_fail "no window"
shot() { screen_shot "$1"; }  # NAME: the whole screen

# The deal, then the phase panel's ten seconds; the first turn is the local player's.
sleep 15
xdotool mousemove 566 332 click 1
sleep 1.5
shot window-drag-drawn

# The first card of the hand, pressed and carried to the left build pile in small steps, as a
# hand moves; the picture is taken with the button still down.
read -r from_x from_y to_x to_y <<<"${VELMORA_DRAG:-110 648 438 520}"
xdotool mousemove "$from_x" "$from_y"
sleep 0.2
xdotool mousedown 1
for step in $(seq 1 20); do
  xdotool mousemove $((from_x + (to_x - from_x) * step / 20)) $((from_y + (to_y - from_y) * step / 20))
  sleep 0.03
done
sleep 0.4
shot window-drag-moving
xdotool mouseup 1
sleep 1
shot window-drag-dropped

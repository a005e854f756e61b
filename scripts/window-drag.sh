#!/usr/bin/env bash
# A four-seat offline match in a real window on a virtual X display, played with the real mouse
# (xdotool): a tap on the deck, then a card of the hand dragged onto the first build pile. A
# screenshot of the table after the draw, one in the middle of the drag (the cells that take
# the card are lit) and one after the release go to the output folder (default docs/pictures).
#
#   bash scripts/window-drag.sh [OUTPUT_DIR] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$(pwd)
out="${1:-docs/pictures}"
bin="${2:-build}"
game="$bin/src/app/velmora"
for tool in Xvfb xdotool xwd xwdtopnm pnmtopng; do
  command -v "$tool" >/dev/null || { echo "window-drag: $tool is missing" >&2; exit 1; }
done
[ -x "$game" ] || { echo "window-drag: build velmora in $bin" >&2; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)

work=$(mktemp -d)
display=":${VELMORA_XVFB_DISPLAY:-78}"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

# Fresh data folders, so no earlier save or preference changes the match.
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export VELMORA_ASSETS_DIR="$root/assets"
export SDL_AUDIODRIVER=dummy

"$root/$game" --offline 4 --seed 1 >"$work/game.log" 2>&1 &
game_pid=$!
pids+=("$game_pid")
for _ in $(seq 100); do
  xdotool search --pid "$game_pid" >/dev/null 2>&1 && break
  sleep 0.1
done
xdotool search --pid "$game_pid" >/dev/null 2>&1 || { echo "window-drag: no window" >&2; exit 1; }

shot() {  # NAME: the whole screen
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out/$1.png"
  echo "window-drag: $1"
}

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

# Sourced by the scripts that play the game in real windows on a virtual X display: the checks,
# the display, a local velmora-server on a fresh store, and the screenshots. Everything started
# through here is stopped, and the work folder removed, on every way out of the script.
#
#   source scripts/screen-session.sh
#   screen_session NAME OUTPUT_DIR TOOL...   the tools it needs; sets $root, $out, $work
#   screen_path PATH                         PATH from the repository's root, unless absolute
#   screen_need FILE...                      the built programs it needs, or a clear exit
#   screen_display WIDTHxHEIGHT              Xvfb on $VELMORA_XVFB_DISPLAY (or the given default)
#   screen_server PORT [ARGS...]             velmora-server on 127.0.0.1:PORT, waited for
#   screen_start LOG CMD...                  runs CMD in the background; its pid in $screen_pid
#   screen_window PID [X Y]                  the id of PID's first window, waited for (and moved)
#   screen_shot NAME [LEFT WIDTH HEIGHT]     the display (or one strip of it) to $out/NAME.png

screen_pids=()
screen_name=""

screen_fail() {
  echo "$screen_name: $*" >&2
  exit 1
}

screen_cleanup() {
  local pid
  for pid in "${screen_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -n "${work:-}" ] && rm -rf "$work"
}

screen_session() {
  screen_name="$1"
  local wanted_out="$2"
  shift 2
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || screen_fail "$tool is missing"
  done
  root=$(pwd)
  mkdir -p "$wanted_out"
  out=$(cd "$wanted_out" && pwd)
  work=$(mktemp -d)
  trap screen_cleanup EXIT
  # A signal ends the script through its exit, so the cleanup runs then too.
  trap 'exit 130' INT
  trap 'exit 143' TERM HUP
  export VELMORA_ASSETS_DIR="$root/assets"
  export SDL_AUDIODRIVER=dummy
}

screen_path() {
  case "$1" in
    /*) echo "$1" ;;
    *) echo "$root/$1" ;;
  esac
}

screen_need() {
  local file
  for file in "$@"; do
    [ -x "$file" ] || screen_fail "build $(basename "$file") first ($file is missing)"
  done
}

screen_start() {
  local log="$1"
  shift
  "$@" >>"$log" 2>&1 &
  screen_pid=$!
  screen_pids+=("$screen_pid")
}

screen_display() {
  local display=":${VELMORA_XVFB_DISPLAY:-${2:-77}}"
  screen_start /dev/null Xvfb "$display" -screen 0 "$1x24" -nolisten tcp
  export DISPLAY="$display"
  local _
  for _ in $(seq 50); do
    xdotool getmouselocation >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  screen_fail "the virtual display $display did not start"
}

# Over TLS when ARGS name a certificate (--tls-cert FILE): the health check trusts that one.
screen_server() {
  local port="$1"
  shift
  screen_start "$work/server.log" "$server" --listen "127.0.0.1:$port" \
    --store "sqlite:$work/server.db" --backend-config server/config/backend.example.json "$@"
  local scheme=http check=(curl -sf) arg prev=""
  for arg in "$@"; do
    if [ "$prev" = "--tls-cert" ]; then
      scheme=https
      check+=(--cacert "$arg")
    fi
    prev="$arg"
  done
  server_address="$scheme://127.0.0.1:$port"
  local _
  for _ in $(seq 50); do
    "${check[@]}" "$server_address/health" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  screen_fail "velmora-server did not answer at $server_address (see its log: $(tail -n 3 "$work/server.log"))"
}

# With X Y, the window is moved there; the first window found may be one the toolkit drops at
# once, so the search goes on until one moves.
screen_window() {
  local _ wid
  for _ in $(seq 100); do
    wid=$(xdotool search --pid "$1" 2>/dev/null | head -n 1 || true)
    if [ -n "$wid" ] && { [ -z "${2:-}" ] || xdotool windowmove "$wid" "$2" "$3" 2>/dev/null; }; then
      echo "$wid"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

screen_shot() {
  if [ -n "${2:-}" ]; then
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmcut -left "$2" -top 0 -width "$3" -height "$4" |
      pnmtopng >"$out/$1.png"
  else
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out/$1.png"
  fi
  echo "$screen_name: $1"
}

#!/usr/bin/env bash
# Checks the Debian packages scripts/package.sh made: lists their fields and files, checks that
# their declared dependencies resolve on a machine with nothing installed, and runs the game from
# the unpacked package. With VELMORA_CHROOT_CHECK=1 (root, mmdebstrap and a reachable Debian
# mirror) it also installs both packages into a fresh Debian chroot and runs them there.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root="$(pwd)"
game=$(ls build-release/packages/velmora_*.deb)
server=$(ls build-release/packages/velmora-server_*.deb)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "check-packages: $*" >&2
  exit 1
}

for deb in "$game" "$server"; do
  echo "== $(basename "$deb")"
  dpkg-deb --field "$deb" Package Version Depends Recommends Suggests
  dpkg-deb --contents "$deb" | awk '$6 !~ /\/$/ {print "  " $6}'
  # Everything it needs resolves from the archive alone.
  : >"$work/empty-status"
  apt-get -qq -o Dir::State::status="$work/empty-status" install -s "$root/$deb" >"$work/apt.log" 2>&1 ||
    fail "the dependencies of $(basename "$deb") do not resolve: $(cat "$work/apt.log")"
  echo "  resolves: $(grep -c "^Inst" "$work/apt.log") packages with everything below it, from an empty system"
done

# The unpacked game runs from anywhere and reads the data beside it.
dpkg-deb -x "$game" "$work/game"
mkdir -p "$work/home"
(
  cd "$work/home"
  export HOME="$work/home"
  unset VELMORA_ASSETS_DIR
  "$work/game/usr/bin/velmora" --help | grep -qF "data files: $work/game/usr/share/velmora " ||
    fail "the packaged game does not read its own data"
  "$work/game/usr/bin/velmora" --headless --frames 30 --screenshot shot.png >/dev/null 2>&1 ||
    fail "the packaged game failed to run"
)

if [ "${VELMORA_CHROOT_CHECK:-0}" = 1 ]; then
  command -v mmdebstrap >/dev/null && [ "$(id -u)" -eq 0 ] ||
    fail "the chroot check needs root and mmdebstrap"
  echo "== installing both packages into a fresh Debian chroot"
  cp "$game" "$server" "$work/"
  mmdebstrap --quiet --mode=root --variant=apt \
    --customize-hook="copy-in $work/$(basename "$game") $work/$(basename "$server") /tmp" \
    --customize-hook="chroot \"\$1\" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends /tmp/$(basename "$game") /tmp/$(basename "$server")" \
    bookworm "$work/chroot" "deb http://deb.debian.org/debian bookworm main"
  chroot "$work/chroot" sh -ec '
    mkdir -p /tmp/home && cd /tmp/home && export HOME=/tmp/home
    velmora --help | grep -qF "data files: /usr/share/velmora "
    velmora --headless --frames 30 --screenshot shot.png >/dev/null 2>&1
    getent passwd velmora >/dev/null
    [ "$(stat -c %U /var/lib/velmora)" = velmora ]'
  # The service's user can run the server on its installed configuration and store.
  chroot --userspec=velmora:velmora "$work/chroot" velmora-server --config /etc/velmora/server.conf \
    --listen 127.0.0.1:0 2>"$work/server.log" &
  pid=$!
  for _ in $(seq 100); do
    grep -q "listening on" "$work/server.log" && break
    sleep 0.1
  done
  grep -q "listening on" "$work/server.log" || fail "the chroot's server did not start: $(cat "$work/server.log")"
  kill -TERM "$pid"
  wait "$pid" || fail "the chroot's server did not stop cleanly"
  [ -s "$work/chroot/var/lib/velmora/server.db" ] || fail "no store in /var/lib/velmora"
  echo "  installed and ran in a fresh chroot"
fi
echo "check-packages: both packages are sound"

#!/usr/bin/env bash
# Checks that the release game (scripts/package.sh builds it) holds no code or text of the
# developer's test commands: they exist only in development builds.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
game="${1:-build-release/src/app/velmora}"
[ -x "$game" ] || {
  echo "check-release-symbols: no release game at $game" >&2
  exit 1
}
nm -C "$game" >/dev/null || exit 1
pattern='LunarConsoleCommands|TestGameCommands|ToggleTestCommandsUIWindow|AddCoinsForTesting'
found=$(nm -C "$game" | grep -E "$pattern" || true)
texts=$(strings "$game" | grep -E 'ToggleShuffleDeck enabled|Set Game Phase' || true)
if [ -n "$found$texts" ]; then
  echo "check-release-symbols: the release game holds test-command code:" >&2
  printf '%s\n%s\n' "$found" "$texts" | head -20 >&2
  exit 1
fi
echo "release game: no test-command code ($(nm "$game" | wc -l) symbols looked at)"

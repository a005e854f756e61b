#!/usr/bin/env bash
# Sets everything up and runs every test: the warnings-as-errors build, the Debian packages of
# the game and the server, the sanitizer build, and the fuzz targets for a short while. Services
# the tests need are started by scripts/services.sh, which stops the ones it started when this
# script ends, however it ends.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root="$(pwd)"

bash scripts/setup.sh
echo "== habits (format, layers)"
bash scripts/check-format.sh
bash scripts/check-includes.sh
# shellcheck disable=SC1091
source scripts/services.sh

jobs="${VELMORA_JOBS:-$(nproc)}"
run_suite() {
  local preset="$1"
  echo "== build ($preset)"
  bash scripts/build.sh "$preset"
  echo "== ctest ($preset)"
  ctest --preset "$preset" -j "$jobs" --timeout 300
}

# On a clean checkout (CI) a finished stage's build tree goes before the next one is built, so the
# run fits a machine with little free disk. A developer's own trees are kept.
prune() {
  if [ "${VELMORA_PRUNE_BUILDS:-0}" = 1 ]; then
    rm -rf "$@"
    df -h . | tail -1
  fi
}

run_suite ci
prune build
echo "== packages (game and server)"
bash scripts/package.sh
bash scripts/check-packages.sh
bash scripts/check-release-symbols.sh
prune build-release
run_suite asan
prune build-asan
bash scripts/fuzz.sh
echo "== all tests passed"

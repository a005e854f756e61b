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

run_suite ci
echo "== packages (game and server)"
bash scripts/package.sh
bash scripts/check-packages.sh
run_suite asan
bash scripts/fuzz.sh
echo "== all tests passed"

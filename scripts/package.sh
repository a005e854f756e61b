#!/usr/bin/env bash
# Builds the game and the server (release preset) and makes their Debian packages:
# build-release/packages/velmora_*.deb and velmora-server_*.deb.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/build.sh release velmora velmora-server velmora_icons
rm -rf build-release/packages
(cd build-release && cpack -G DEB >/dev/null)
ls build-release/packages/*.deb

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each briefly (VELMORA_FUZZ_SECONDS, default 20).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
ls fuzz/*/CMakeLists.txt >/dev/null 2>&1 || { echo "fuzz: no targets"; exit 0; }
seconds="${VELMORA_FUZZ_SECONDS:-20}"
bash scripts/build.sh fuzz fuzzers
for bin in build-fuzz/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name="$(basename "$bin")"
  corpus="fuzz/corpus/${name#fuzz_}"
  work="build-fuzz/corpus-${name#fuzz_}"
  mkdir -p "$work"
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  echo "== fuzz $name for ${seconds}s"
  "$bin" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 "$work" 2>&1 | tail -n 12
done

#!/usr/bin/env bash
# Fails when clang-format would change a tracked C++ file; lists each such file.
# Usage: scripts/check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
bad=()
for f in "${files[@]}"; do
  if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
    bad+=("$f")
  fi
done
if [ ${#bad[@]} -gt 0 ]; then
  printf 'format: clang-format would change %s\n' "${bad[@]}" >&2
  echo "format: run 'bash scripts/check-format.sh --fix'" >&2
  exit 1
fi
echo "format: ${#files[@]} files clean"

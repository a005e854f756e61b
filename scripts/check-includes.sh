#!/usr/bin/env bash
# Fails on an include that points up a layer (or across to a sibling it may not use).
# The layers of src/ depend one way: platform <- core <- ui, match <- table, online, account <-
# menu <- app. server/ stands apart from src/; tools, tests and bench may use any layer.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# What each layer may include besides itself.
declare -A allowed=(
  [platform]=""
  [core]="platform"
  [ui]="platform core"
  [match]="platform core"
  [account]="platform core ui match"
  [table]="platform core ui match"
  [online]="platform core ui match account"
  [menu]="platform core ui match account table online"
  [app]="platform core ui match account table online menu"
)

status=0
check() {  # file layer included-path line
  local file="$1" layer="$2" inc="$3" line="$4"
  local target="${inc%%/*}"
  [ "$target" = "$inc" ] && return 0          # a file of the same folder
  [ "$target" = "$layer" ] && return 0
  if [ -z "${allowed[$target]+x}" ]; then
    if [ "$target" = "server" ]; then
      echo "includes: $file:$line: $layer includes $inc (src/ never includes server/)" >&2
      status=1
    fi
    return 0                                  # a library's header
  fi
  case " ${allowed[$layer]} " in
    *" $target "*) return 0 ;;
  esac
  echo "includes: $file:$line: $layer includes $inc ($layer may use: ${allowed[$layer]:-nothing})" >&2
  status=1
}

while IFS= read -r file; do
  layer="${file#src/}"
  layer="${layer%%/*}"
  [ -n "${allowed[$layer]+x}" ] || { echo "includes: $file: unknown layer $layer" >&2; status=1; continue; }
  while IFS=: read -r line inc; do
    check "$file" "$layer" "$inc" "$line"
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | sed -E 's/^([0-9]+):.*"([^"]+)".*/\1:\2/')
done < <(git ls-files 'src/*.cpp' 'src/*.h' 'src/*.in')

while IFS= read -r file; do
  while IFS=: read -r line inc; do
    case "$inc" in
      core/* | ui/* | match/* | account/* | table/* | online/* | menu/* | app/*)
        echo "includes: $file:$line: server/ includes the game's $inc" >&2
        status=1 ;;
    esac
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | sed -E 's/^([0-9]+):.*"([^"]+)".*/\1:\2/')
done < <(git ls-files 'server/*.cpp' 'server/*.h')

[ $status -eq 0 ] && echo "includes: every include points down a layer"
exit $status

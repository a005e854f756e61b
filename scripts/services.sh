#!/usr/bin/env bash
# Sourced: starts every service the tests need (scripts/services/*.sh) and stops, when the
# sourcing shell exits however it ends, the ones it started itself. A service that was running
# before is left running.
velmora_services_stop() {
  local stop
  for stop in "${VELMORA_SERVICE_STOPS[@]}"; do "$stop" || true; done
  VELMORA_SERVICE_STOPS=()
}
VELMORA_SERVICE_STOPS=()
trap velmora_services_stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
for svc in "$(dirname "${BASH_SOURCE[0]}")"/services/*.sh; do
  [ -e "$svc" ] || continue
  # shellcheck disable=SC1090
  source "$svc"
done

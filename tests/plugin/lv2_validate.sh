#!/usr/bin/env bash
# The LV2 bundle's description against the installed LV2 vocabularies (lv2_validate from Debian's
# lv2-dev, which runs sord_validate from sordi): no errors.
set -euo pipefail
bundle=$1
if ! command -v lv2_validate >/dev/null || ! command -v sord_validate >/dev/null; then
  echo "lv2_validate or sord_validate is missing: scripts/setup.sh installs lv2-dev and sordi"
  exit 1
fi
report=$(lv2_validate "$bundle"/*.ttl 2>&1) && status=0 || status=$?
if [ "$status" -ne 0 ] || grep -q '^error:' <<<"$report"; then
  grep -A4 '^error:' <<<"$report" | head -n 60
  grep '^Found' <<<"$report" || true
  exit 1
fi
grep '^Found' <<<"$report"

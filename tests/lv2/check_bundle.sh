#!/usr/bin/env bash
# The bundle's description as the LV2 tools read it. Usage: check_bundle.sh BUNDLE_FOLDER
set -euo pipefail
bundle=$1
status=0
# serdi reports Turtle syntax errors that the validator passes over.
for ttl in "$bundle"/*.ttl; do
  if ! serdi -q -i turtle "$ttl" >/dev/null; then
    echo "serdi: $ttl does not parse"; status=1
  fi
done
report=$(lv2_validate "$bundle"/*.ttl 2>&1) || true
echo "$report" | grep -v '^Skipping file' || true
if ! echo "$report" | grep -q 'Found 0 errors'; then
  echo "lv2_validate found errors"; status=1
fi
info=$(timeout 60 lv2info urn:ostrowin:vornex-xy 2>/dev/null) || true
if ! echo "$info" | grep -Eq '^[[:space:]]*Class:[[:space:]]+MIDI Plugin$'; then
  echo "lv2info does not name the class MIDI Plugin:"; echo "$info" | head -20; status=1
fi
[ $status -eq 0 ] && echo "bundle description: serdi, lv2_validate and lv2info agree"
exit $status

#!/usr/bin/env bash
# The LV2 bundle's description against the installed LV2 vocabularies (lv2_validate from Debian's
# lv2-dev, which runs sord_validate from sordi): no errors but one kind. The choice parameters carry
# lv2:enumeration, a port property, because JUCE's own LV2 hosting shows a parameter as a list of
# choices only then; the validator reports each such statement, and those alone are accepted: one
# for each parameter of dsp.ttl that has the statement, none for anything else.
set -euo pipefail
bundle=$1
if ! command -v lv2_validate >/dev/null || ! command -v sord_validate >/dev/null; then
  echo "lv2_validate or sord_validate is missing: scripts/setup.sh installs lv2-dev and sordi"
  exit 1
fi
report=$(lv2_validate "$bundle"/*.ttl 2>&1) || true
uri=$(sed -n 's/^@prefix plug: *<\(.*\)> *\.$/\1/p' "$bundle/dsp.ttl")
# Each error is four lines: the message, the subject, the predicate and the object.
others=$(awk -v uri="$uri" '
  /^error:/ { message = $0; n = 1; next }
  n == 1 { subject = $1; n = 2; next }
  n == 2 { predicate = $1; n = 3; next }
  n == 3 {
    n = 0
    if (message == "error: Subject not in domain <http://lv2plug.in/ns/lv2core#Port>" \
        && index(subject, uri) == 1 \
        && predicate == "http://lv2plug.in/ns/lv2core#portProperty" \
        && $1 == "http://lv2plug.in/ns/lv2core#enumeration") { accepted++; next }
    print message; print "       " subject; print "       " predicate; print "       " $1
  }
  END { print "accepted " accepted + 0 > "/dev/stderr" }' <<<"$report" 2>/tmp/lv2_validate_accepted.$$)
accepted=$(sed -n 's/^accepted //p' /tmp/lv2_validate_accepted.$$)
rm -f /tmp/lv2_validate_accepted.$$
described=$(grep -cP '^\tlv2:portProperty lv2:enumeration ;$' "$bundle/dsp.ttl" || true)
if [ -n "$others" ] || [ "$accepted" -ne "$described" ]; then
  head -n 60 <<<"$others"
  echo "accepted $accepted enumeration statements, dsp.ttl has $described"
  grep '^Found' <<<"$report" || true
  exit 1
fi
grep '^Found' <<<"$report"
echo "all $accepted of them lv2:enumeration on a choice parameter"

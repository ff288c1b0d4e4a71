#!/usr/bin/env bash
# Icons register themselves from static initialisers in files nothing refers to, so every program
# must carry the whole icon library: each function the archive defines must be in each binary.
# Arguments: the icon archive, then the binaries.
set -euo pipefail
archive=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
nm --defined-only "$archive" 2>/dev/null | awk '$2 == "T" { print $3 }' | sort -u > "$work/wanted"
[[ -s "$work/wanted" ]] || { echo "no functions in $archive"; exit 1; }
status=0
for binary in "$@"; do
  nm --defined-only "$binary" 2>/dev/null | awk 'NF == 3 { print $3 }' | sort -u > "$work/have"
  if comm -23 "$work/wanted" "$work/have" | c++filt | sed "s|^|missing from $binary: |" | head -20 | grep .; then
    status=1
  fi
done
exit $status

#!/usr/bin/env bash
# Each plug-in binary exports its format's entry points and nothing else (nm -D): anything more can
# bind to a host's or another plug-in's symbols of the same name. Arguments: one
# binary=entry,entry... per binary.
set -euo pipefail
status=0
for spec in "$@"; do
  binary=${spec%%=*}
  expected=$(tr ',' '\n' <<<"${spec#*=}" | sort -u)
  exported=$(nm -D --defined-only "$binary" | awk '{ print $NF }' | sort -u)
  if [ "$exported" != "$expected" ]; then
    echo "$binary exports $(wc -l <<<"$exported") symbols, not only $(paste -sd, <<<"$expected"):"
    comm -13 <(echo "$expected") <(echo "$exported") | c++filt | sed -n '1,20s/^/  extra: /p'
    comm -23 <(echo "$expected") <(echo "$exported") | sed 's/^/  missing: /'
    status=1
  fi
done
[ $status -eq 0 ] && echo "$# binaries export only their entry points"
exit $status

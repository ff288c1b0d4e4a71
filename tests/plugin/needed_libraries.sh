#!/usr/bin/env bash
# The shared libraries each given plug-in binary needs at load time (readelf -d) are only those on
# every Linux desktop: the C and C++ runtimes and the libraries of Debian's JUCE build itself
# (FreeType, PNG, JPEG, zlib). Anything else, FFTW for one, must be linked in.
set -euo pipefail
allowed='^(libc\.so\.6|libm\.so\.6|libstdc\+\+\.so\.6|libgcc_s\.so\.1|ld-linux-x86-64\.so\.2|libpthread\.so\.0|libdl\.so\.2|librt\.so\.1|libfreetype\.so\.6|libpng16\.so\.16|libjpeg\.so\.62|libz\.so\.1)$'
status=0
for binary in "$@"; do
  needed=$(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  if [ -z "$needed" ]; then
    echo "$binary: readelf found no needed libraries"
    status=1
    continue
  fi
  others=$(grep -Ev "$allowed" <<<"$needed" || true)
  if [ -n "$others" ]; then
    echo "$binary needs libraries a desktop may lack:"; sed 's/^/  /' <<<"$others"
    status=1
  fi
done
[ $status -eq 0 ] && echo "$# binaries need only the allowed libraries"
exit $status

#!/bin/sh
# Runs one compile through ccache. When the compile makes a precompiled header, it also writes
# <header>.gch.sum, which ccache hashes instead of the .gch: GCC's precompiled headers differ from
# build to build, so without it no fresh checkout would ever hit the cache for a file that uses one.
# The checksum covers everything the header's meaning depends on: the compiler, its arguments
# (with the checkout's folders taken out) and the header fully preprocessed, macros included.
# usage: ccache-compile.sh <ccache> <compiler> <arguments...>
set -e
ccache=$1
shift
"$ccache" "$@"

output=
previous=
for argument in "$@"; do
  [ "$previous" = -o ] && output=$argument
  previous=$argument
done
case "$output" in
  *.gch) ;;
  *) exit 0 ;;
esac

# The same command, preprocessing only, without the output and dependency-file arguments.
compiler=$1
shift
skip=
for argument in "$@"; do
  shift
  if [ -n "$skip" ]; then skip=; continue; fi
  case "$argument" in
    -o|-MF|-MT|-MQ) skip=1; continue ;;
    -MD|-MMD) continue ;;
  esac
  set -- "$@" "$argument"
done
{
  "$compiler" --version
  printf '%s\n' "$compiler" "$@"
  "$compiler" "$@" -E -dD -P -o -
} | sed -e "s|$TOLVAR_BINARY_DIR|<build>|g" -e "s|$TOLVAR_SOURCE_DIR|<source>|g" \
  | sha256sum | cut -d' ' -f1 > "$output.sum.tmp"
mv "$output.sum.tmp" "$output.sum"

#!/usr/bin/env bash
# Starts the standalone application and checks it is still running a few seconds later (no sound
# card and no MIDI device here). Needs a display; scripts/test.sh provides one under Xvfb.
set -u
app=$1
if [ -z "${DISPLAY:-}" ]; then
  echo "no display: skipped"
  exit 77
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 5 "$app" >"$home/log" 2>&1
rc=$?
if [ "$rc" -eq 124 ]; then
  echo "the standalone was still running after 5 s"
  exit 0
fi
echo "the standalone exited with $rc:"; cat "$home/log"
exit 1

#!/usr/bin/env bash
# Runs the LV2 bundle in jalv against a private JACK server with the dummy driver for a few seconds.
set -u
bundle=$1
uri=$2

# JACK keeps a machine-wide registry in /dev/shm that servers killed elsewhere can fill up; where we
# may, run inside a private mount namespace with a /dev/shm of our own.
if [ -z "${TOLVAR_JACK_PRIVATE:-}" ] && unshare --mount --propagation private true 2>/dev/null; then
  exec env TOLVAR_JACK_PRIVATE=1 unshare --mount --propagation private \
    sh -c 'mount -t tmpfs tmpfs /dev/shm && exec "$0" "$@"' "$0" "$@"
fi

work=$(mktemp -d)
server="tolvar-smoke-$$"
# A process that ignores SIGTERM (jalv can hang while the plug-in shuts down on a busy machine) must
# not keep the test waiting: give it a few seconds, then kill it.
stop() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 1 30); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null
}
cleanup() {
  stop "${jalv_pid:-}"
  [ -n "${feeder_pid:-}" ] && kill -9 "$feeder_pid" 2>/dev/null
  stop "${jack_pid:-}"
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/lv2"
cp -r "$bundle" "$work/lv2/"
export LV2_PATH="$work/lv2"
export JACK_DEFAULT_SERVER="$server"
export JACK_NO_AUDIO_RESERVATION=1

jackd --no-realtime -n "$server" -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
jack_pid=$!
for _ in $(seq 1 50); do
  timeout 10 jack_lsp >/dev/null 2>&1 && break
  sleep 0.1
done

# jalv's console front end reads commands from standard input; keep it open while it runs.
mkfifo "$work/stdin"
sleep 30 >"$work/stdin" &
feeder_pid=$!; disown "$feeder_pid"
jalv -i "$uri" <"$work/stdin" >"$work/jalv.log" 2>&1 &
jalv_pid=$!
sleep 4

if ! kill -0 "$jalv_pid" 2>/dev/null; then
  echo "jalv exited early:"; cat "$work/jalv.log"; cat "$work/jackd.log"
  exit 1
fi
if ! timeout 10 jack_lsp 2>/dev/null | grep -q -i "tolvar"; then
  echo "jalv runs but registered no ports:"; timeout 10 jack_lsp; cat "$work/jalv.log"
  exit 1
fi
echo "jalv is running the plug-in:"; timeout 10 jack_lsp | grep -i tolvar
exit 0

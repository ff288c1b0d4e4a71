#!/usr/bin/env bash
# The standalone application's whole cost while audio plays: a dummy JACK server, music (the
# drum-and-chord loop of tolvar_loop_player) and then a sine (jack_simple_client) into the
# application's inputs, the window at several widths and unmapped on the default page, and with the
# music on each other page; each figure is the process's share of a core over the given seconds,
# from /proc. A sine's spectrum settles and its picture stops changing; music's never does. Build
# Release first (scripts/build.sh, with the benchmarks). TOLVAR_SHOTS=<folder> also keeps a
# screenshot of each measured view there (needs ImageMagick's import); TOLVAR_PAGES=default
# measures the default page alone.
# usage: scripts/playing-editor-cpu.sh [core, default 13] [build dir, default build] [seconds, default 10]
set -euo pipefail
cd "$(dirname "$0")/.."

core=${1:-13}
build_dir=${2:-build}
seconds=${3:-10}
app_binary=${TOLVAR_STANDALONE:-$build_dir/plugin/Tolvar9_artefacts/Release/Standalone/Tolvar9}
loop_player=$build_dir/bench/tolvar_loop_player
[ -x "$loop_player" ] || { echo "no $loop_player: build the target tolvar_loop_player"; exit 1; }

home=$(mktemp -d)
display=:$((300 + RANDOM % 200))
# One server name for every run: a server that did not unregister holds one of JACK's few slots.
export JACK_DEFAULT_SERVER=tolvar-playing JACK_NO_AUDIO_RESERVATION=1
pids=()
# Last started first: the application and the tone leave the server before it stops.
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$home"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1920x1200x24 >/dev/null 2>&1 &
pids+=($!)
jackd --no-realtime -d dummy -r 48000 -p 128 >/dev/null 2>&1 &
pids+=($!)
timeout 20 jack_wait -w >/dev/null
jack_simple_client >/dev/null 2>&1 &
pids+=($!)
"$loop_player" >/dev/null 2>&1 &
pids+=($!)
# The application hears its input (it mutes it at first against a feedback loop).
mkdir -p "$home/.config"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="shouldMuteInput" val="0"/>\n</PROPERTIES>\n' \
    >"$home/.config/Tolvar9.settings"
DISPLAY=$display HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data \
    taskset -c "$core" "$app_binary" >/dev/null 2>&1 &
app=$!
pids+=($app)
export DISPLAY=$display
window=
for _ in $(seq 40); do
    window=$(xdotool search --pid "$app" 2>/dev/null | tail -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.5
done
[ -n "$window" ] || { echo "no window"; exit 1; }
# At the screen's corner, so that the widest window and its buttons are on the screen.
xdotool windowmove "$window" 0 0
sleep 3
# One source into both inputs, once the application has its ports.
play() {
    for port in 1 2; do
        jack_disconnect jack_simple_client:output$port JUCEJack:in_$port 2>/dev/null || true
        jack_disconnect tolvar_loop:out_$port JUCEJack:in_$port 2>/dev/null || true
    done
    case $1 in
    music) jack_connect tolvar_loop:out_1 JUCEJack:in_1 && jack_connect tolvar_loop:out_2 JUCEJack:in_2 ;;
    sine) jack_connect jack_simple_client:output1 JUCEJack:in_1 && jack_connect jack_simple_client:output2 JUCEJack:in_2 ;;
    esac
}

ticks() { awk '{ print $14 + $15 }' "/proc/$app/stat"; }
measure() {
    sleep 2
    local t0 s0 t1 s1
    t0=$(ticks); s0=$(date +%s.%N)
    sleep "$seconds"
    t1=$(ticks); s1=$(date +%s.%N)
    awk -v t="$((t1 - t0))" -v hz="$(getconf CLK_TCK)" -v s0="$s0" -v s1="$s1" -v what="$1" \
        'BEGIN { printf "%-34s %.1f %% of a core\n", what, 100 * t / hz / (s1 - s0) }'
}
size() { xdotool windowsize "$window" "$1" "$2"; }

echo "load: $(uptime)"
for signal in music sine; do
    play "$signal"
    for w in 968 1200 1550; do
        size "$w" $((w * 668 / 960 + 30))
        measure "$signal, default page, $w wide"
        [ -n "${TOLVAR_SHOTS:-}" ] && import -window "$window" "$TOLVAR_SHOTS/$signal-default-$w.png"
    done
    size 968 698
    xdotool windowunmap "$window"
    measure "$signal, default page, unmapped"
    xdotool windowmap "$window"
done
[ "${TOLVAR_PAGES:-}" = default ] && { echo "load: $(uptime)"; exit 0; }
play music
# The other pages: the three page buttons at the preset bar's right (x 825, 865 and 905 of 968 in
# the window, y 15 units below the window's 30-pixel title bar), each clicked again to leave it.
for page in Routing:825 Sequence:865 LFO:905; do
    name=${page%%:*} x=${page##*:}
    for w in 960 1200 1600; do
        size "$w" $((w * 668 / 960 + 30))
        sleep 1
        xdotool mousemove --window "$window" $((w * x / 968)) $((30 + w * 15 / 960)) click 1
        xdotool mousemove --window "$window" 0 0
        measure "music, $name page, $w wide"
        [ -n "${TOLVAR_SHOTS:-}" ] && import -window "$window" "$TOLVAR_SHOTS/$name-$w.png"
        xdotool mousemove --window "$window" $((w * x / 968)) $((30 + w * 15 / 960)) click 1
    done
done
echo "load: $(uptime)"

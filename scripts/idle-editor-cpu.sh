#!/usr/bin/env bash
# The editor's idle cost on the message thread, on one core under a private X server: each idle
# scene of tolvar_editor_bench measured in the application's own message loop (the plain JUCE
# window among them is the floor JUCE's own window costs), in three rounds so that the rounds give
# a median; then the standalone application's message thread over 30 s from /proc. Nothing moves
# and no audio runs. Build Release first (scripts/build.sh).
# usage: scripts/idle-editor-cpu.sh [core, default 14] [build dir, default build] [rounds, default 3]
set -euo pipefail
cd "$(dirname "$0")/.."

core=${1:-14}
build_dir=${2:-build}
rounds=${3:-3}
bench=$build_dir/bench/tolvar_editor_bench
xvfb=(xvfb-run -a -s "-screen 0 1920x1080x24")

echo "load: $(uptime)"
scenes=$("${xvfb[@]}" "$bench" --idle_scene=list)
for round in $(seq "$rounds"); do
    echo "round $round"
    for scene in $scenes; do
        taskset -c "$core" "${xvfb[@]}" "$bench" --idle_scene="$scene" --idle_seconds=10 | tail -n 1
    done
done

# The standalone as a user starts it, with its settings and user data in a fresh folder.
home=$(mktemp -d)
trap 'kill "${app:-}" "${server:-}" 2>/dev/null || true; rm -rf "$home"' EXIT
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1920x1080x24 >/dev/null 2>&1 &
server=$!
sleep 1
DISPLAY=$display HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data \
    taskset -c "$core" "$build_dir/plugin/Tolvar9_artefacts/Release/Standalone/Tolvar9" >/dev/null 2>&1 &
app=$!
sleep 8
ticks() { awk '{ print $14 + $15 }' "/proc/$app/task/$app/stat"; }
t0=$(ticks); s0=$(date +%s.%N)
sleep 30
t1=$(ticks); s1=$(date +%s.%N)
awk -v t="$((t1 - t0))" -v hz="$(getconf CLK_TCK)" -v s0="$s0" -v s1="$s1" \
    'BEGIN { printf "standalone, default editor: message thread %.2f %% of a core over 30 s\n", 100 * t / hz / (s1 - s0) }'
echo "load: $(uptime)"

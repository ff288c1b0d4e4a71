#!/usr/bin/env bash
# Configures and builds everything (plug-ins, standalone, tests, benchmarks) into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${TOLVAR_BUILD_DIR:-build}
jobs=${TOLVAR_JOBS:-$(nproc)}

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$build_dir" --parallel "$jobs"

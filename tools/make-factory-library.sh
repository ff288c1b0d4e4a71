#!/usr/bin/env bash
# Rewrites the factory presets under resources/presets/ from the recipes in tools/factory/recipes/
# (tools/factory/README.md). The same recipes give the same bytes, but for the level of a preset or
# two built on noise (the README says why); commit the result.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TOLVAR_BUILD_DIR:-build}
[[ -f "$build_dir/build.ninja" ]] || cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" --target tolvar_make_factory --parallel "${TOLVAR_JOBS:-$(nproc)}"
"$build_dir/tools/factory/tolvar_make_factory" -j"${TOLVAR_JOBS:-5}" tools/factory/recipes resources/presets

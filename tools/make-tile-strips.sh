#!/usr/bin/env bash
# Re-renders the effect picker's tile pictures into resources/picker/ from the program's own icons
# (stills of the static icons; for every tile a strip of its effect at work, from the demonstration
# table in tools/tile-strips/TileStrips.cpp). Run it after changing an icon, an effect's sound or
# the table, and commit the result; the same code gives the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TOLVAR_BUILD_DIR:-build}
[[ -f "$build_dir/build.ninja" ]] || cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" --target tolvar_make_tile_strips --parallel "${TOLVAR_JOBS:-$(nproc)}"
rm -f resources/picker/*.png
"$build_dir/tools/tile-strips/tolvar_make_tile_strips" resources/picker

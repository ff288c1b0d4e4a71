#!/usr/bin/env bash
# Renders the default state with the built VST3 and writes it as the new reference under
# tests/plugin/reference/, then checks both formats against it. Run it only when the default sound
# is meant to change, and commit the new file with the change that explains it.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${TOLVAR_BUILD_DIR:-build}
cmake --build "$build_dir" --target tolvar_plugin_tests
TOLVAR_WRITE_REFERENCE=1 "$build_dir/tests/plugin/tolvar_plugin_tests" --gtest_filter='Formats/RenderReference.*/VST3'
"$build_dir/tests/plugin/tolvar_plugin_tests" --gtest_filter='Formats/RenderReference.*'
git status --short tests/plugin/reference/

#!/usr/bin/env bash
# Builds the unit and editor tests with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs them. The plug-in formats are left out: their tests load the normal build's
# binaries. JUCE's modules stay free of the sanitizers; TOLVAR_JUCE_ARCHIVES_FROM may name a normal
# build's folder, whose JUCE archives are then linked as they are. "build" or "run" as the argument
# does only that half.
# The build uses Clang and also holds the libFuzzer targets (scripts/fuzz.sh runs them): the project's
# code carries libFuzzer's coverage as well, so one instrumented build serves both.
set -euo pipefail
cd "$(dirname "$0")/.."

step=${1:-all}
build_dir=${TOLVAR_SANITIZE_BUILD_DIR:-build-asan}
jobs=${TOLVAR_JOBS:-$(nproc)}

if [ "$step" != run ]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTOLVAR_SANITIZE=address,undefined -DTOLVAR_BUILD_PLUGIN=OFF -DTOLVAR_BUILD_BENCHMARKS=OFF \
    -DTOLVAR_TSAN_TESTS=OFF -DTOLVAR_BUILD_FUZZERS=ON \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
    -DTOLVAR_JUCE_ARCHIVES_FROM="${TOLVAR_JUCE_ARCHIVES_FROM:-}"
  cmake --build "$build_dir" --parallel "$jobs" --target tolvar_tests tolvar_ui_tests \
    tolvar_fuzz_session tolvar_fuzz_preset tolvar_fuzz_modulation tolvar_fuzz_preset_import
fi

if [ "$step" != build ]; then
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # Editor tests need a display; without one they get a private X server.
  runner=()
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
    runner=(xvfb-run -a -s "-screen 0 1920x1080x24")
  fi
  # Without timings of its own the run takes the normal build's, so that its longest tests start
  # first instead of last, when the other cores would have nothing left to do.
  costs=Testing/Temporary/CTestCostData.txt
  normal_dir=${TOLVAR_BUILD_DIR:-build}
  if [ ! -e "$build_dir/$costs" ] && [ -e "$normal_dir/$costs" ]; then
    mkdir -p "$(dirname "$build_dir/$costs")"
    cp "$normal_dir/$costs" "$build_dir/$costs"
  fi
  "${runner[@]}" ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --timeout 600 -L '^(unit|ui)$'
fi

#!/usr/bin/env bash
# Builds the libFuzzer targets with Clang, AddressSanitizer and UBSan into build-fuzz/ and runs each
# for FUZZ_SECONDS (default 60) from its seed corpus, all at once, one core each. A crash or a
# sanitizer report fails the run. "build" or "run" as the argument does only that half.
# TOLVAR_JUCE_ARCHIVES_FROM may name a normal build's folder: its JUCE archives (GCC, uninstrumented,
# as in the sanitizer build) are linked instead of compiling the modules again with the sanitizers,
# which is most of this build's time; the project's own code keeps every instrumentation.
set -euo pipefail
cd "$(dirname "$0")/.."

step=${1:-all}
build_dir=${TOLVAR_FUZZ_BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
jobs=${TOLVAR_JOBS:-$(nproc)}
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

if [ "$step" != run ]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTOLVAR_BUILD_TESTS=OFF -DTOLVAR_BUILD_BENCHMARKS=OFF -DTOLVAR_BUILD_PLUGIN=OFF -DTOLVAR_BUILD_FUZZERS=ON \
    -DCMAKE_C_FLAGS="$sanitizers -fsanitize=fuzzer-no-link" -DCMAKE_CXX_FLAGS="$sanitizers -fsanitize=fuzzer-no-link" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DTOLVAR_JUCE_ARCHIVES_FROM="${TOLVAR_JUCE_ARCHIVES_FROM:-}"
  # The build runs the preset packer, an instrumented program too.
  export ASAN_OPTIONS=detect_leaks=0
  cmake --build "$build_dir" --parallel "$jobs" --target tolvar_fuzz_session tolvar_fuzz_preset tolvar_fuzz_modulation tolvar_fuzz_preset_import
fi
[ "$step" = build ] && exit 0

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# A failing input is kept in $build_dir/, each target's report in $build_dir/fuzz-<target>.log.
targets=(session preset modulation preset_import)
pids=()
for target in "${targets[@]}"; do
  (
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cp fuzz/corpus/$target/* "$work"/
    "$build_dir/fuzz/tolvar_fuzz_$target" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=4096 \
      -timeout=20 -print_final_stats=1 -artifact_prefix="$build_dir/" "$work" >"$build_dir/fuzz-$target.log" 2>&1
  ) &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzzed ${targets[$i]} for ${seconds}s: $(grep -m1 'stat::number_of_executed_units' "$build_dir/fuzz-${targets[$i]}.log" || true)"
  else
    echo "fuzzing ${targets[$i]} FAILED:"
    cat "$build_dir/fuzz-${targets[$i]}.log"
    status=1
  fi
done
exit $status

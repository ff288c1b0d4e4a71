#!/usr/bin/env bash
# Runs the libFuzzer targets (Clang, AddressSanitizer and UBSan) for FUZZ_SECONDS (default 60) from
# their seed corpora, all at once, one core each. A crash or a sanitizer report fails the run. They
# are built in the sanitizer build (scripts/test-sanitizers.sh build, into build-asan/), where the
# project's code carries their coverage. "build" or "run" as the argument does only that half.
set -euo pipefail
cd "$(dirname "$0")/.."

step=${1:-all}
build_dir=${TOLVAR_SANITIZE_BUILD_DIR:-build-asan}
seconds=${FUZZ_SECONDS:-60}

if [ "$step" != run ]; then
  bash scripts/test-sanitizers.sh build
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

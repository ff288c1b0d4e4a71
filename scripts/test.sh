#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh
build_dir=${TOLVAR_BUILD_DIR:-build}

# Editor tests need a display; without one they get a private X server.
runner=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  runner=(xvfb-run -a -s "-screen 0 1920x1080x24")
fi
# CI runs every test twice: a race that shows only now and then must turn the run red.
repeat=()
if [ "${CI:-}" = "true" ]; then
  repeat=(--repeat until-fail:2)
fi
"${runner[@]}" ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --timeout 600 "${repeat[@]}"

# The readers of outside data under libFuzzer with the sanitizers: in CI (unless TOLVAR_FUZZ=0, when
# the caller runs them itself), elsewhere on request.
fuzz=${TOLVAR_FUZZ:-}
[ "${CI:-}" = "true" ] && fuzz=${TOLVAR_FUZZ:-1}
if [ -n "$fuzz" ] && [ "$fuzz" != 0 ]; then
  bash scripts/fuzz.sh
fi

#!/usr/bin/env bash
# Installs what is missing, builds Release and starts the standalone application.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh
exec "${TOLVAR_BUILD_DIR:-build}/plugin/Tolvar9_artefacts/Release/Standalone/Tolvar9" "$@"

#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent: only missing packages are fetched.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  juce-modules-source juce-tools
  libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxtst-dev
  libfreetype-dev libfontconfig1-dev libasound2-dev libjack-jackd2-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev zlib1g-dev libfftw3-dev
  xvfb xauth fonts-dejavu-core lilv-utils jalv jackd2 lv2-dev sordi xdotool
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

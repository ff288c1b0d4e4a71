#!/usr/bin/env bash
# Installs what training and checking the networks needs: Debian's PyTorch and numpy, and the reference
# BLAS and LAPACK, with which alone make_networks.py reproduces the header (it runs with them whatever
# other BLAS Debian's alternatives pick). The build and the tests never run it.
set -euo pipefail
packages=(python3-numpy python3-torch libblas3 liblapack3)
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

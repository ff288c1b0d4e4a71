#!/usr/bin/env bash
# Installs what regenerating the networks needs (Debian's numpy). The build and the tests never run it.
set -euo pipefail
dpkg-query -W -f='${Status}' python3-numpy 2>/dev/null | grep -q "install ok installed" && exit 0
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends python3-numpy

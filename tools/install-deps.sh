#!/usr/bin/env bash
# Installs what Tracemonde needs to build, test and run on Debian.
set -euo pipefail
SUDO=""
[ "$(id -u)" = 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  cmake make g++ qt6-base-dev qt6-serialport-dev libgl-dev libgtest-dev libgmock-dev \
  libbenchmark-dev zlib1g-dev clang libclang-rt-14-dev xvfb openbox libxcb1-dev libxcb-xtest0-dev \
  fonts-wqy-microhei qt6-translations-l10n >/dev/null

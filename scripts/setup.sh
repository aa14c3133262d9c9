#!/usr/bin/env bash
# Installs every Debian package the Flagline build, tests and benchmarks need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build lld pkg-config git ccache python3
  libsdl2-dev libgles-dev libegl-dev libgl-dev mesa-utils libgl1-mesa-dri libegl-mesa0
  libbullet-dev librecast-dev
  libopenal-dev libopenal1
  libsqlite3-dev sqlite3
  libcurl4-openssl-dev ca-certificates
  nlohmann-json3-dev libglm-dev libstb-dev
  fonts-dejavu-core
  libcpp-httplib-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev valgrind
  libimgui-dev
  xvfb xauth
  gnuplot-nox
  clang-14 clang libclang-rt-14-dev
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -y
$SUDO apt-get install -y --no-install-recommends "${packages[@]}"

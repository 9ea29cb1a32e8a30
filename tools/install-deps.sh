#!/usr/bin/env bash
# Installs the Debian packages the game builds and tests with, skipping those already present.
set -euo pipefail
PACKAGES=(
  g++ cmake ninja-build pkg-config ccache
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
  libopenal-dev libsndfile1-dev
  libgmp-dev libmpfr-dev nlohmann-json3-dev libzip-dev libfmt-dev libtbb-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev liblz4-dev
  fonts-dejavu-core fonts-noto-core fonts-noto-cjk
  xvfb xauth
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"

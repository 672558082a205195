#!/usr/bin/env bash
# Installs, with apt-get, whatever the build and the tests need and is missing.
# Quiet and quick when everything is already present.
set -euo pipefail

PACKAGES=(
  cmake ninja-build ccache g++ pkg-config
  qt6-base-dev libqt6opengl6-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libtbb-dev zlib1g-dev libdeflate-dev libjpeg62-turbo-dev libpng-dev libgif-dev libfreeimage3
  fonts-dejavu-core fonts-liberation2
  python3
  # Tests and benchmarks of the image codecs: an independent reader and sample pictures
  # (python's test images and IDLE's icons, photographs from the MATE wallpapers).
  imagemagick libpython3.11-testsuite idle-python3.11 mate-backgrounds
  # A virtual display, to start the program and look at it without a screen.
  xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [[ $(id -u) -eq 0 ]] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

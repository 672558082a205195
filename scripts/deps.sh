#!/usr/bin/env bash
# Installs, with apt-get, what is missing:
#   bash scripts/deps.sh run    what building and running the program needs
#   bash scripts/deps.sh        that, and what the tests and the benchmarks need
# Quiet and quick when everything is already present.
set -euo pipefail

RUN_PACKAGES=(
  cmake ninja-build ccache g++ pkg-config
  # The linker: much quicker than the default one on the large programs (found at configure time).
  mold
  qt6-base-dev
  libtbb-dev zlib1g-dev libdeflate-dev libzstd-dev libjpeg62-turbo-dev libpng-dev libgif-dev libfreeimage3
  # Scanners for the scan companion (its tests use the library's own "test" device).
  libsane-dev libsane1
  fonts-dejavu-core fonts-liberation2
  # The desktop: Wayland sessions and the desktop's own look and file dialogs.
  qt6-wayland qt6-gtk-platformtheme
  # A freedesktop icon theme: the toolbar and menu glyphs named by the theme.
  adwaita-icon-theme
  # The help page (? > Information) made from docs/user-guide.md at build time.
  python3-markdown
)

TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  python3
  # Tests and benchmarks of the image codecs: an independent reader and sample pictures
  # (python's test images and IDLE's icons, photographs from the MATE wallpapers).
  imagemagick libpython3.11-testsuite idle-python3.11 mate-backgrounds
  # The fuzzing harnesses (scripts/fuzz.sh): clang and its libFuzzer runtime.
  clang-16 libclang-rt-16-dev llvm-16
  # A virtual display, to start the program, act on it and look at it without a screen.
  xvfb xauth xdotool
  # The installation check: the desktop entry, the MIME package and the AppStream description
  # as the desktop and software centres read them, and the manual page; the caches the
  # installation refreshes, and a file typed as the desktop (GLib) types it.
  desktop-file-utils shared-mime-info appstream man-db gtk-update-icon-cache libglib2.0-bin
  # The X clipboard read and written from outside the program.
  xclip
  # Printed pages: the print tests print to PDF and look at the page through pdftoppm.
  poppler-utils
  # The thumbnail benchmark's reference: vipsthumbnail; bench/compare.sh also builds a small
  # timer against libvips' C API.
  libvips-tools libvips-dev
)

PACKAGES=("${RUN_PACKAGES[@]}")
[[ "${1:-}" == run ]] || PACKAGES+=("${TEST_PACKAGES[@]}")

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

#!/usr/bin/env bash
# Installs the built program into a fresh folder, as a packager or a user would
# (cmake --install <build> --prefix <folder>), and checks that each piece lands in its
# desktop place: the program, its language pack, the data folders, the desktop entry
# with its icon and image types, the icon and the MIME package of the program's kinds.
#   check_install.sh <build folder>
set -euo pipefail

BUILD=$1
PREFIX=$(mktemp -d)
trap 'rm -rf "$PREFIX"' EXIT
fail() { echo "install: FAILED: $*" >&2; exit 1; }

cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null || fail "cmake --install"

[[ -x "$PREFIX/bin/Glimmerwork" ]] || fail "no program in bin"
[[ -x "$PREFIX/bin/glimmerwork-decode" ]] || fail "no decoding helper beside the program"
[[ -f "$PREFIX/lib/glimmerwork/Gw11_EN.plg" ]] || fail "no language pack in lib/glimmerwork"
for folder in Selections Masks Patterns Brushes Nozzles Textures PngData Paths Data; do
  [[ -d "$PREFIX/share/glimmerwork/$folder" ]] || fail "no data folder $folder"
done

ENTRY="$PREFIX/share/applications/glimmerwork.desktop"
[[ -f "$ENTRY" ]] || fail "no desktop entry"
grep -qx 'Icon=glimmerwork' "$ENTRY" || fail "the desktop entry names no icon"
grep -qx 'Exec=Glimmerwork %F' "$ENTRY" || fail "the desktop entry does not start the program with files"
for type in image/png image/jpeg image/bmp image/gif application/x-glimmerwork-gwi; do
  grep -q "^MimeType=.*$type;" "$ENTRY" || fail "the desktop entry does not list $type"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$ENTRY" || fail "desktop-file-validate"
fi

ICON="$PREFIX/share/icons/hicolor/scalable/apps/glimmerwork.svg"
[[ -f "$ICON" ]] || fail "no icon"
grep -q '<svg' "$ICON" || fail "the icon is no SVG picture"

PACKAGE="$PREFIX/share/mime/packages/glimmerwork.xml"
[[ -f "$PACKAGE" ]] || fail "no MIME package"
if command -v update-mime-database >/dev/null; then
  update-mime-database "$PREFIX/share/mime" >/dev/null 2>&1 || fail "update-mime-database"
  grep -q 'application/x-glimmerwork-gwi:\*\.gwi' "$PREFIX/share/mime/globs" || fail "*.gwi is not the layered type"
fi

echo "install: every piece in place under $PREFIX"

#!/usr/bin/env bash
# Installs the built program into a fresh folder, as a packager or a user would
# (cmake --install <build> --prefix <folder>), and checks that each piece lands in its
# desktop place: the program, its language pack, the data folders, the desktop entry
# with its icon and image types, the icon (SVG and pictures of the usual sizes) and the MIME
# package of the program's kinds, with the layered file's signature.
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
[[ -x "$PREFIX/bin/glimmerwork-thumbnailer" ]] || fail "no thumbnailer beside the program"
[[ -f "$PREFIX/lib/glimmerwork/Plugins_64/GwiShellExt_64.so" ]] || fail "no shell extension in the plug-ins folder"
[[ -x "$PREFIX/lib/glimmerwork/Plugins_64/scanlink64" ]] || fail "no scan companion in the plug-ins folder"
[[ -f "$PREFIX/lib/glimmerwork/Plugins_64/scanlink64.lng" ]] || fail "no language file beside the scan companion"
[[ -x "$PREFIX/lib/glimmerwork/Plugins_64/Tandem64" ]] || fail "no plug-in bridge in the plug-ins folder"
[[ -f "$PREFIX/lib/glimmerwork/Plugins_64/Tandem64.lng" ]] || fail "no language file beside the plug-in bridge"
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

# Pictures of the usual sizes beside the SVG, each of the size its folder names.
for size in 16 22 24 32 48 64 128 256; do
  PICTURE="$PREFIX/share/icons/hicolor/${size}x${size}/apps/glimmerwork.png"
  [[ -f "$PICTURE" ]] || fail "no ${size}x${size} icon"
  head -c 24 "$PICTURE" | od -An -tx1 | tr -d ' \n' | grep -q "^89504e470d0a1a0a0000000d49484452$(printf '%08x%08x' "$size" "$size")" \
    || fail "the ${size}x${size} icon is no PNG picture of that size"
done

PACKAGE="$PREFIX/share/mime/packages/glimmerwork.xml"
[[ -f "$PACKAGE" ]] || fail "no MIME package"
if command -v update-mime-database >/dev/null; then
  update-mime-database "$PREFIX/share/mime" >/dev/null 2>&1 || fail "update-mime-database"
  grep -q 'application/x-glimmerwork-gwi:\*\.gwi' "$PREFIX/share/mime/globs" || fail "*.gwi is not the layered type"
  # A layered file that lost its extension is still known by its signature, as the
  # desktop (GLib's reading of the type database) sees it.
  if command -v gio >/dev/null; then
    SAMPLES=$(mktemp -d)
    trap 'rm -rf "$PREFIX" "$SAMPLES"' EXIT
    { printf 'Glimmerwork Image\003'; head -c 200 /dev/zero; } >"$SAMPLES/picture"
    printf 'Not a layered picture at all\n' >"$SAMPLES/other"
    kind() {
      XDG_DATA_HOME="$SAMPLES/none" XDG_DATA_DIRS="$PREFIX/share" \
        gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'
    }
    [[ "$(kind "$SAMPLES/picture")" == application/x-glimmerwork-gwi ]] \
      || fail "a layered file without extension is not recognised (got $(kind "$SAMPLES/picture"))"
    [[ "$(kind "$SAMPLES/other")" != application/x-glimmerwork-gwi ]] || fail "any file is taken for a layered one"
  fi
fi

echo "install: every piece in place under $PREFIX"

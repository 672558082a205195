#!/usr/bin/env bash
# Installs the built program into a fresh folder, as a packager or a user would
# (cmake --install <build> --prefix <folder>), and checks that each piece lands in its
# desktop place: the program, its language pack, the data folders, the desktop entry
# with its icon and image types, the icon (SVG and pictures of the usual sizes), the MIME
# package of the program's kinds with their signatures, the thumbnailer entry, the AppStream
# description and the manual page. Then the installed program itself: --help and --version
# answer without a display, and a start leaves the user's default applications and writes
# nothing under the user's home that the installation provides.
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
grep -q '^Comment=.' "$ENTRY" || fail "the desktop entry has no comment"
grep -q '^Keywords=.*;' "$ENTRY" || fail "the desktop entry has no keywords"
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
  # Each kind has a comment, and a file of each that lost its extension is still known by
  # its signature, as the desktop (GLib's reading of the type database) sees it.
  for type in application/x-glimmerwork-gwi application/x-glimmerwork-gws application/x-glimmerwork-gwv; do
    grep -q "^$type\b" "$PREFIX/share/mime/types" || fail "$type is not in the type database"
    sed -n "/<mime-type type=\"${type//\//\\/}\"/,/<\/mime-type>/p" "$PACKAGE" | grep -q '<comment>Glimmerwork [a-z]' \
      || fail "$type has no comment"
  done
  if command -v gio >/dev/null; then
    SAMPLES=$(mktemp -d)
    trap 'rm -rf "$PREFIX" "$SAMPLES"' EXIT
    { printf 'Glimmerwork Image\003'; head -c 200 /dev/zero; } >"$SAMPLES/picture"
    printf 'Glimmerwork Selection\r\nBinary\r\n' >"$SAMPLES/shape"
    { printf 'Glimmerwork Path'; head -c 60 /dev/zero; } >"$SAMPLES/path"
    printf 'Not a layered picture at all\n' >"$SAMPLES/other"
    kind() {
      XDG_DATA_HOME="$SAMPLES/none" XDG_DATA_DIRS="$PREFIX/share" \
        gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'
    }
    for sample in picture:gwi shape:gws path:gwv; do
      file=${sample%%:*} type=application/x-glimmerwork-${sample##*:}
      [[ "$(kind "$SAMPLES/$file")" == "$type" ]] \
        || fail "a $file without extension is not recognised (got $(kind "$SAMPLES/$file"))"
    done
    [[ "$(kind "$SAMPLES/other")" != application/x-glimmerwork-* ]] || fail "any file is taken for one of the program's"
  fi
fi

# The thumbnailer entry, for every type of the package, running the installed thumbnailer.
THUMBNAILER="$PREFIX/share/thumbnailers/glimmerwork.thumbnailer"
[[ -f "$THUMBNAILER" ]] || fail "no thumbnailer entry"
[[ "$(head -n 1 "$THUMBNAILER")" == "[Thumbnailer Entry]" ]] || fail "the thumbnailer entry has no group"
grep -qx 'TryExec=glimmerwork-thumbnailer' "$THUMBNAILER" || fail "the thumbnailer entry does not try the thumbnailer"
grep -qx 'Exec=glimmerwork-thumbnailer %i %o %s' "$THUMBNAILER" || fail "the thumbnailer entry's command"
for type in $(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$PACKAGE"); do
  grep -q "^MimeType=.*$type;" "$THUMBNAILER" || fail "the thumbnailer entry does not list $type"
done

# The version the program prints is the one of its description and of its manual page.
unset_display() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }
VERSION_LINE=$(unset_display "$PREFIX/bin/Glimmerwork" --version) || fail "--version did not exit normally"
[[ "$VERSION_LINE" =~ ^Glimmerwork\ ([0-9]+\.[0-9]+\.[0-9]+)$ ]] || fail "--version printed: $VERSION_LINE"
VERSION=${BASH_REMATCH[1]}
HELP=$(unset_display "$PREFIX/bin/Glimmerwork" -noplugins --help) || fail "--help did not exit normally"
# In English: the language pack of the installation.
[[ "$HELP" == "Usage: Glimmerwork"* ]] || fail "--help printed: $HELP"
for option in -localini -ini: -noplugins -tempfile --help --version; do
  grep -q -- " $option" <<<"$HELP" || fail "--help does not name $option"
done

METAINFO="$PREFIX/share/metainfo/org.glimmerwork.Glimmerwork.metainfo.xml"
[[ -f "$METAINFO" ]] || fail "no AppStream description"
grep -q '<launchable type="desktop-id">glimmerwork.desktop</launchable>' "$METAINFO" \
  || fail "the AppStream description does not name the desktop entry"
grep -q "<release version=\"$VERSION\"" "$METAINFO" || fail "the AppStream description's release is not $VERSION"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --strict "$METAINFO" >&2 || fail "appstreamcli validate"
fi

MANPAGE="$PREFIX/share/man/man1/Glimmerwork.1"
[[ -f "$MANPAGE" ]] || fail "no manual page"
grep -q "^\.TH GLIMMERWORK 1 .*\"Glimmerwork $VERSION\"" "$MANPAGE" || fail "the manual page is not of version $VERSION"
if command -v man >/dev/null; then
  WARNINGS=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$MANPAGE" 2>&1 >/dev/null) || fail "man cannot show the page"
  [[ -z "$WARNINGS" ]] || fail "the manual page: $WARNINGS"
  for option in -localini -noplugins -tempfile --help --version; do
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$MANPAGE" 2>/dev/null | grep -q -- "$option" || fail "the manual page does not name $option"
  done
fi

# A start of the installed program, by a user who chose another program for layered
# images: the choice stays, and nothing the installation provides is copied under the
# user's home. The registration is done once the main window has painted.
HOME_DIR=$(mktemp -d)
APP_PID=""
trap 'if [[ -n "$APP_PID" ]]; then kill "$APP_PID" 2>/dev/null || true; wait "$APP_PID" 2>/dev/null || true; fi; rm -rf "$PREFIX" "${SAMPLES:-}" "$HOME_DIR"' EXIT
mkdir -p "$HOME_DIR/config" "$HOME_DIR/data"
MIMEAPPS="$HOME_DIR/config/mimeapps.list"
printf '[Default Applications]\napplication/x-glimmerwork-gwi=otherpaint.desktop;\ntext/plain=gedit.desktop;\n' >"$MIMEAPPS"
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/config" XDG_DATA_HOME="$HOME_DIR/data" \
  XDG_CACHE_HOME="$HOME_DIR/cache" XDG_RUNTIME_DIR="$HOME_DIR/run" QT_QPA_PLATFORM=offscreen \
  GW_STARTUP_TRACE="$HOME_DIR/painted" "$PREFIX/bin/Glimmerwork" >"$HOME_DIR/program.log" 2>&1 &
APP_PID=$!
for _ in $(seq 1200); do
  [[ -s "$HOME_DIR/painted" ]] && break
  kill -0 "$APP_PID" 2>/dev/null || { cat "$HOME_DIR/program.log" >&2; fail "the installed program ended at start"; }
  sleep 0.1
done
[[ -s "$HOME_DIR/painted" ]] || fail "the installed program never painted its main window"
kill "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
APP_PID=""
grep -qx 'application/x-glimmerwork-gwi=otherpaint.desktop;' "$MIMEAPPS" || fail "the user's default was replaced: $(cat "$MIMEAPPS")"
grep -qx 'text/plain=gedit.desktop;' "$MIMEAPPS" || fail "another line of mimeapps.list was lost"
! grep -q 'Glimmerwork.bak' "$MIMEAPPS" || fail "mimeapps.list got a backup group"
for copy in applications/glimmerwork.desktop mime/packages/glimmerwork.xml icons/hicolor/scalable/apps/glimmerwork.svg \
  thumbnailers/glimmerwork.thumbnailer mime/mime.cache; do
  [[ ! -e "$HOME_DIR/data/$copy" ]] || fail "the installed program wrote $copy under the user's home"
done

echo "install: every piece in place under $PREFIX"

#!/usr/bin/env bash
# Installs the built program into a fresh folder, as a packager or a user would
# (cmake --install <build> --prefix <folder>), and checks that each piece lands in its
# desktop place: the program and its thumbnailer in bin, each with its manual page, and
# nothing else there; the language pack, the companions and the decoding helper in
# lib/glimmerwork; the help page; the desktop entry with its icon and image types, the
# icon (SVG and pictures of the usual sizes), the MIME package of the program's kinds with
# their signatures, the thumbnailer entry, the AppStream description; no empty folder. The
# installation refreshed the prefix's MIME, desktop and icon caches (an installation staged
# with DESTDIR does not, and a missing tool is skipped without a word), so the desktop types
# a .gwi file. Then the installed program itself: --help, -h and --version answer without a
# display, in any case; a start leaves the user's default applications and writes nothing
# under the user's home that the installation provides; and, started from the prefix as a
# user starts it (a fresh home, on a virtual display), it offers Filter > Tandem... and
# File > Twain > Acquire... and its Help > Information opens the installed guide. Before
# that, scripts/uninstall.sh takes away a second installation, leaving nothing of ours.
#   check_install.sh <build folder>
# Exit 77 (skipped) only when the virtual display cannot start, after every other check.
set -euo pipefail

BUILD=$(readlink -f "$1")
SOURCE_DIR=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../..
SHOTS=$BUILD/tests/install_screens
PREFIX=$(mktemp -d)
WORK=$(mktemp -d)
APP_PID=""
XVFB_PID=""
cleanup() {
  if [[ -n "$APP_PID" ]]; then kill "$APP_PID" 2>/dev/null || true; wait "$APP_PID" 2>/dev/null || true; fi
  if [[ -n "$XVFB_PID" ]]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
  rm -rf "$PREFIX" "$WORK"
}
trap cleanup EXIT
fail() {
  echo "install: FAILED: $*" >&2
  [[ -f "$WORK/program.log" ]] && tail -n 40 "$WORK/program.log" >&2
  if [[ -n "$XVFB_PID" ]] && command -v import >/dev/null; then
    mkdir -p "$SHOTS"
    import -window root "$SHOTS/failure.png" 2>/dev/null || true
  fi
  exit 1
}

# With DESTDIR unset, as a user installs into ~/.local.
env -u DESTDIR cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log" >&2; fail "cmake --install"; }
! grep -q 'CMake Warning' "$WORK/install.log" || { cat "$WORK/install.log" >&2; fail "the installation warned"; }

[[ -x "$PREFIX/bin/Glimmerwork" ]] || fail "no program in bin"
[[ -x "$PREFIX/bin/glimmerwork-thumbnailer" ]] || fail "no thumbnailer beside the program"
# The decoding helper is no command of the user's: out of the PATH, beside the companions.
[[ ! -e "$PREFIX/bin/glimmerwork-decode" ]] || fail "the decoding helper is in bin, in the user's PATH"
[[ -x "$PREFIX/lib/glimmerwork/Plugins_64/glimmerwork-decode" ]] || fail "no decoding helper beside the companions"
[[ -f "$PREFIX/lib/glimmerwork/Gw11_EN.plg" ]] || fail "no language pack in lib/glimmerwork"
[[ -f "$PREFIX/lib/glimmerwork/Plugins_64/GwiShellExt_64.so" ]] || fail "no shell extension in the plug-ins folder"
[[ -x "$PREFIX/lib/glimmerwork/Plugins_64/scanlink64" ]] || fail "no scan companion in the plug-ins folder"
[[ -f "$PREFIX/lib/glimmerwork/Plugins_64/scanlink64.lng" ]] || fail "no language file beside the scan companion"
[[ -x "$PREFIX/lib/glimmerwork/Plugins_64/Tandem64" ]] || fail "no plug-in bridge in the plug-ins folder"
[[ -f "$PREFIX/lib/glimmerwork/Plugins_64/Tandem64.lng" ]] || fail "no language file beside the plug-in bridge"
# The data folders are the user's, made when the program first saves into one.
EMPTY=$(cd "$PREFIX" && find . -mindepth 1 -type d -empty -printf '%P ')
[[ -z "$EMPTY" ]] || fail "empty folders installed: $EMPTY"

# The help page, made from the user guide: its contents lead to its headings.
GUIDE="$PREFIX/share/glimmerwork/Glimmerwork11.htm"
[[ -f "$GUIDE" ]] || fail "no help page (is python3-markdown installed?)"
grep -q '<title>Glimmerwork user guide</title>' "$GUIDE" || fail "the help page is not the user guide"
LINKS=$(grep -o 'href="#[^"]*"' "$GUIDE" | sed 's/^href="#//; s/"$//' | sort -u)
[[ -n "$LINKS" ]] || fail "the help page has no contents"
for link in $LINKS; do
  grep -q "id=\"$link\"" "$GUIDE" || fail "the help page's link #$link leads to no heading"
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

# The caches the installation refreshed: the MIME database (update-mime-database), the
# desktop entries' index (update-desktop-database) and the icon cache.
for tool in update-mime-database update-desktop-database gtk-update-icon-cache gio man; do
  command -v "$tool" >/dev/null || fail "no $tool on this machine (scripts/deps.sh installs it)"
done
[[ -f "$PREFIX/share/mime/mime.cache" ]] || fail "the installation did not refresh the prefix's MIME database"
grep -q '^application/x-glimmerwork-gwi=.*glimmerwork.desktop' "$PREFIX/share/applications/mimeinfo.cache" 2>/dev/null \
  || fail "the prefix's desktop database does not name the program for its layered files"
[[ -s "$PREFIX/share/icons/hicolor/icon-theme.cache" ]] || fail "no icon cache in the prefix"
# The refresh alone, on a small prefix of its own each time: in place it makes the caches;
# staged with DESTDIR it leaves them to the package; with none of the tools on the PATH it
# is silent and ends well.
CMAKE=$(command -v cmake)
for road in in-place staged no-tools; do
  SMALL="$WORK/$road"
  mkdir -p "$SMALL/share/mime/packages" "$SMALL/share/applications"
  cp "$PACKAGE" "$SMALL/share/mime/packages/"
  cp "$PREFIX/share/applications/glimmerwork.desktop" "$SMALL/share/applications/"
  case $road in
    in-place) ENVIRONMENT=(-u DESTDIR) ;;
    staged) ENVIRONMENT=(DESTDIR="$WORK/stage") ;;
    no-tools) ENVIRONMENT=(-u DESTDIR PATH="$WORK/empty") ;;
  esac
  env "${ENVIRONMENT[@]}" "$CMAKE" -DCMAKE_INSTALL_PREFIX="$SMALL" -P "$SOURCE_DIR/cmake/RefreshDesktopCaches.cmake" \
    >"$WORK/refresh.log" 2>&1 || fail "the refresh ($road) failed: $(cat "$WORK/refresh.log")"
  if [[ $road == in-place ]]; then
    [[ -f "$SMALL/share/mime/mime.cache" && -f "$SMALL/share/applications/mimeinfo.cache" ]] \
      || fail "the refresh in place made no caches"
  else
    [[ ! -e "$SMALL/share/mime/mime.cache" && ! -e "$SMALL/share/applications/mimeinfo.cache" ]] \
      || fail "the refresh ($road) wrote caches"
    [[ ! -s "$WORK/refresh.log" ]] || fail "the refresh ($road) said: $(cat "$WORK/refresh.log")"
  fi
done

grep -q 'application/x-glimmerwork-gwi:\*\.gwi' "$PREFIX/share/mime/globs" || fail "*.gwi is not the layered type"
# Each kind has a comment; a .gwi file is typed, and a file of each kind that lost its
# extension is still known by its signature, as the desktop (GLib's reading of the type
# database) sees it in the prefix, with the caches the installation made.
for type in application/x-glimmerwork-gwi application/x-glimmerwork-gws application/x-glimmerwork-gwv; do
  grep -q "^$type\b" "$PREFIX/share/mime/types" || fail "$type is not in the type database"
  sed -n "/<mime-type type=\"${type//\//\\/}\"/,/<\/mime-type>/p" "$PACKAGE" | grep -q '<comment>Glimmerwork [a-z]' \
    || fail "$type has no comment"
done
SAMPLES="$WORK/samples"
mkdir -p "$SAMPLES"
{ printf 'Glimmerwork Image\003'; head -c 200 /dev/zero; } >"$SAMPLES/picture"
printf 'Glimmerwork Selection\r\nBinary\r\n' >"$SAMPLES/shape"
{ printf 'Glimmerwork Path'; head -c 60 /dev/zero; } >"$SAMPLES/path"
printf 'Not a layered picture at all\n' >"$SAMPLES/other"
# A layered picture as its writer begins it, named as the program names it.
cp "$SAMPLES/picture" "$SAMPLES/holiday.gwi"
kind() {
  XDG_DATA_HOME="$SAMPLES/none" XDG_DATA_DIRS="$PREFIX/share" \
    gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'
}
for sample in holiday.gwi:gwi picture:gwi shape:gws path:gwv; do
  file=${sample%%:*} type=application/x-glimmerwork-${sample##*:}
  [[ "$(kind "$SAMPLES/$file")" == "$type" ]] || fail "$file is not typed $type (got $(kind "$SAMPLES/$file"))"
done
[[ "$(kind "$SAMPLES/other")" != application/x-glimmerwork-* ]] || fail "any file is taken for one of the program's"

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
for option in -localini -ini: -noplugins -tempfile -h --help --version; do
  grep -q -- " $option" <<<"$HELP" || fail "--help does not name $option"
done
# Option names are matched without regard to case, the short -h as --help.
for switch in -h -H --HELP --Help -help; do
  OUT=$(unset_display "$PREFIX/bin/Glimmerwork" "$switch" 2>&1) || fail "$switch did not exit normally: $OUT"
  [[ "$OUT" == "$HELP" ]] || fail "$switch printed: $OUT"
done
for switch in --VERSION -version; do
  OUT=$(unset_display "$PREFIX/bin/Glimmerwork" "$switch" 2>&1) || fail "$switch did not exit normally: $OUT"
  [[ "$OUT" == "$VERSION_LINE" ]] || fail "$switch printed: $OUT"
done

METAINFO="$PREFIX/share/metainfo/org.glimmerwork.Glimmerwork.metainfo.xml"
[[ -f "$METAINFO" ]] || fail "no AppStream description"
grep -q '<launchable type="desktop-id">glimmerwork.desktop</launchable>' "$METAINFO" \
  || fail "the AppStream description does not name the desktop entry"
grep -q "<release version=\"$VERSION\"" "$METAINFO" || fail "the AppStream description's release is not $VERSION"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --strict "$METAINFO" >&2 || fail "appstreamcli validate"
fi

# The metainfo promises no 8bf filters that the installation cannot run: none comes without
# an 8bf host library.
if [[ ! -e "$PREFIX/lib/glimmerwork/Plugins_64/8bf_64.gwl" ]] && grep -qi '8bf' "$METAINFO"; then
  grep -i '8bf' "$METAINFO" | grep -q 'host library' || fail "the AppStream description offers 8bf filters without a host library"
fi

# Every program of bin, the user's commands, has its manual page of this version.
for program in "$PREFIX"/bin/*; do
  name=$(basename "$program")
  MANPAGE="$PREFIX/share/man/man1/$name.1"
  [[ -f "$MANPAGE" ]] || fail "no manual page for $name"
  grep -qi "^\.TH $name 1 .*\"Glimmerwork $VERSION\"" "$MANPAGE" || fail "the manual page of $name is not of version $VERSION"
  WARNINGS=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$MANPAGE" 2>&1 >/dev/null) || fail "man cannot show the page of $name"
  [[ -z "$WARNINGS" ]] || fail "the manual page of $name: $WARNINGS"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$MANPAGE" 2>/dev/null | grep -q "^NAME" || fail "the manual page of $name has no NAME"
done
MANPAGE="$PREFIX/share/man/man1/Glimmerwork.1"
for option in -localini -noplugins -tempfile -h --help --version; do
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$MANPAGE" 2>/dev/null | grep -q -- " $option" || fail "the manual page does not name $option"
done

# A start of the installed program, by a user who chose another program for layered
# images: the choice stays, and nothing the installation provides is copied under the
# user's home. The registration is done once the main window has painted.
HOME_DIR="$WORK/home"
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

# --- Uninstalling as the README says: a second installation into a prefix of its own,
# taken away by scripts/uninstall.sh from the installation's manifest. Afterwards no file
# the manifest listed is left, nothing of the program's name is in the prefix (its own
# folders are gone, the caches no longer name it), and the desktop, with the caches
# refreshed again, no longer types a .gwi file.
SECOND="$WORK/second"
kind_in() {
  XDG_DATA_HOME="$SAMPLES/none" XDG_DATA_DIRS="$1/share" \
    gio info -a standard::content-type "$2" | sed -n 's/^ *standard::content-type: //p'
}
env -u DESTDIR cmake --install "$BUILD" --prefix "$SECOND" >"$WORK/install-second.log" 2>&1 \
  || { cat "$WORK/install-second.log" >&2; fail "the second installation"; }
[[ "$(kind_in "$SECOND" "$SAMPLES/holiday.gwi")" == application/x-glimmerwork-gwi ]] \
  || fail "the second installation does not type a .gwi file"
cp "$BUILD/install_manifest.txt" "$WORK/manifest"
grep -q "^$SECOND/bin/Glimmerwork\$" "$WORK/manifest" || fail "the manifest does not list the second installation"
bash "$SOURCE_DIR/scripts/uninstall.sh" "$BUILD" >"$WORK/uninstall.log" 2>&1 \
  || fail "scripts/uninstall.sh: $(cat "$WORK/uninstall.log")"
while IFS= read -r file; do
  [[ ! -e "$file" && ! -L "$file" ]] || fail "the uninstallation left $file"
done <"$WORK/manifest"
LEFT=$(cd "$SECOND" && find . -iname '*glimmerwork*' -printf '%P ')
[[ -z "$LEFT" ]] || fail "the uninstallation left $LEFT"
NAMED=$(grep -rli glimmerwork "$SECOND" 2>/dev/null | tr '\n' ' ' || true)
[[ -z "$NAMED" ]] || fail "files of the prefix still name the program: $NAMED"
[[ "$(kind_in "$SECOND" "$SAMPLES/holiday.gwi")" != application/x-glimmerwork-gwi ]] \
  || fail "a .gwi file is still typed after the uninstallation"
[[ -x "$PREFIX/bin/Glimmerwork" ]] || fail "the uninstallation of $SECOND touched $PREFIX"
echo "install: the uninstallation left nothing of the program in $SECOND"

# --- The installed program as a user starts it: by its name from the prefix's bin on the
# PATH (no build folder there), with a home of its own, on a virtual display, driven by
# the keys as a user drives it. A stand-in xdg-open (the desktop's opener, which the
# program's help goes through) records what it is asked to open.

log() { echo "install: $*"; }
poll() {
  local tries=$(($1 * 10))
  shift
  while ((tries-- > 0)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1 | grep .; }
wait_window() {
  poll "$2" window_named "$1" || fail "no window named '$1' after $2 s"
  window_named "$1"
}
no_window_named() { ! window_named "$1"; }
shot() { import -window root "$SHOTS/$1.png" 2>/dev/null || true; }

for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || fail "no $tool on this machine (scripts/deps.sh installs it)"
done
mkdir -p "$SHOTS"
exec {display_fd}>"$WORK/display"
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
exec {display_fd}>&-
if ! poll 10 test -s "$WORK/display" || ! kill -0 "$XVFB_PID" 2>/dev/null; then
  XVFB_PID=""
  echo "install: SKIPPED: the virtual display (Xvfb) cannot start: $(tail -n 3 "$WORK/xvfb.log")"
  exit 77
fi
export DISPLAY=":$(head -n 1 "$WORK/display" | tr -d '[:space:]')"
poll 10 xdotool getdisplaygeometry || fail "the virtual display $DISPLAY does not answer"

USER_HOME="$WORK/user"
STUBS="$WORK/stubs"
mkdir -p "$USER_HOME" "$STUBS" "$WORK/sane"
mkdir -m 700 "$WORK/user-run"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$WORK/opened" >"$STUBS/xdg-open"
chmod +x "$STUBS/xdg-open"
# Scanners: SANE's test device only, never the machine's own.
printf 'test\n' >"$WORK/sane/dll.conf"
convert -size 120x80 'xc:#3366CC' "$USER_HOME/picture.png"
(cd "$USER_HOME" && exec env -i DISPLAY="$DISPLAY" HOME="$USER_HOME" PATH="$STUBS:$PREFIX/bin:/usr/local/bin:/usr/bin:/bin" \
  XDG_RUNTIME_DIR="$WORK/user-run" SANE_CONFIG_DIR="$WORK/sane" QT_QPA_PLATFORM=xcb \
  ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
  ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} GW_STARTUP_TRACE="$WORK/painted" Glimmerwork picture.png) \
  >"$WORK/program.log" 2>&1 &
APP_PID=$!
# A first start shows its splash box under the program's name until the main window has
# painted; the picture opens then.
poll 90 test -s "$WORK/painted" || fail "the installed program never painted its main window"
WID=$(wait_window '^Glimmerwork 11' 10)
picture_shown() {
  import -window root "$WORK/screen.png" &&
    (($(convert "$WORK/screen.png" -fill black +opaque '#3366CC' -fill white -opaque '#3366CC' \
      -format '%[fx:round(mean*w*h)]' info:) >= 120 * 80))
}
poll 30 picture_shown || fail "the picture is not on the screen"
shot started
log "the installed program runs: $(xdotool getwindowname "$WID")"
focus_main() {
  poll 20 bash -c "xdotool search --onlyvisible --name '^Glimmerwork 11' | grep -qx $WID" || fail "the main window is not shown"
  xdotool mousemove --window "$WID" 5 5
  xdotool windowactivate --sync "$WID" 2>/dev/null || xdotool windowfocus --sync "$WID"
}

# ? > Information (F1) opens the guide the installation put in share/glimmerwork.
focus_main
xdotool key F1
poll 20 test -s "$WORK/opened" || fail "Help > Information opened nothing"
OPENED=$(head -n 1 "$WORK/opened")
[[ "$OPENED" == "file://$PREFIX/share/glimmerwork/Glimmerwork11.htm" ]] || fail "Help > Information opened $OPENED"
log "Help > Information opened $OPENED"

# Filter > Tandem...: the Filter menu (the Window menu, then three to the left), its last
# entry (nothing below it: no plug-in, no 8bf host), starts the bridge in its window,
# whose Cancel (bottom right) ends it.
focus_main
xdotool key alt+n
sleep 0.3
xdotool key Left Left Left
sleep 0.3
xdotool key Up
sleep 0.3
shot tandem_menu
xdotool key Return
BRIDGE=$(wait_window '^Tandem \([0-9]+%\)$' 60)
shot tandem_window
log "Filter > Tandem... started the bridge: $(xdotool getwindowname "$BRIDGE")"
eval "$(xdotool getwindowgeometry --shell "$BRIDGE")"
xdotool mousemove --window "$BRIDGE" $((WIDTH - 54)) $((HEIGHT - 43)) click 1
poll 30 no_window_named '^Tandem' || fail "the bridge did not end on Cancel"

# File > Twain > Acquire... (three keys up from the File menu's first entry wrap to the
# Twain submenu, whose first item acquires) starts the scan companion in its window,
# where Cancel holds the focus: Space presses it.
focus_main
xdotool key alt+f
sleep 0.3
xdotool key Up Up Up
sleep 0.3
xdotool key Right
sleep 0.3
shot twain_menu
xdotool key Return
COMPANION=$(wait_window '^Scanlink$' 60)
shot scan_window
log "File > Twain > Acquire... started the scan companion"
xdotool windowfocus --sync "$COMPANION" 2>/dev/null || true
xdotool key space
poll 30 no_window_named '^Scanlink$' || fail "the scan companion did not end on Cancel"
kill -0 "$APP_PID" 2>/dev/null || fail "the installed program ended"
log "the installed program offers its companions and its guide"

#!/usr/bin/env bash
# Starts the real program on a virtual display as the README starts it, with a picture
# named on the command line, and acts on it as a user does: each step is a function and
# the steps run in the order of STEPS at the end, so that more can be appended.
#   program_e2e.sh <path of the program> [folder for the screenshots]
# Needs Xvfb, xdotool, xclip and ImageMagick (installed by scripts/test.sh). Exit 77 (skipped)
# only when the virtual display cannot start.
set -euo pipefail

PROGRAM=$(readlink -f "$1")
SOURCE_DIR=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
WORK=$(mktemp -d)
SHOTS=${2:-$WORK}
mkdir -p "$SHOTS"
XVFB_PID=""
APP_PID=""
# The programs started here meet each other, never a program the user runs: their
# single-instance socket lives in a runtime folder of this run.
export XDG_RUNTIME_DIR="$WORK/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Scanners: SANE's test device only, from a configuration folder of this run (the scan
# companion the program starts reads it), never the machine's own scanners.
export SANE_CONFIG_DIR="$WORK/sane"
mkdir -p "$SANE_CONFIG_DIR"
printf 'test\n' >"$SANE_CONFIG_DIR/dll.conf"
printf 'number_of_devices 1\ntest-picture "Color pattern"\n' >"$SANE_CONFIG_DIR/test.conf"
# The desktop's opener, which the program's help and web items go through: a stand-in that
# records what it is asked to open.
mkdir -p "$WORK/stubs"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$WORK/opened" >"$WORK/stubs/xdg-open"
chmod +x "$WORK/stubs/xdg-open"
export PATH="$WORK/stubs:$PATH"
WID=""
# The picture: one colour that nothing else on the screen has.
PICTURE_COLOUR="#3366CC"
PICTURE_W=160
PICTURE_H=100

log() { echo "e2e: $*"; }
fail() {
  echo "e2e: FAILED: $*" >&2
  [[ -f "$WORK/program.log" ]] && tail -n 40 "$WORK/program.log" >&2
  if [[ -n "${DISPLAY:-}" ]]; then import -window root "$SHOTS/failure.png" 2>/dev/null || true; fi
  exit 1
}

cleanup() {
  [[ -n "$APP_PID" ]] && kill "$APP_PID" 2>/dev/null || true
  [[ -n "$XVFB_PID" ]] && kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# Runs "$@" every 0.1 s until it succeeds, at most $1 seconds; false when it never does.
poll() {
  local seconds=$1
  shift
  local tries=$((seconds * 10))
  while ((tries-- > 0)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}

# The popup menus shown now, one window id a line: the program's windows that have no name
# of the kind xdotool matches (its main window and dialogs have one).
menus_shown() {
  comm -23 <(xdotool search --onlyvisible --class '^Glimmerwork$' 2>/dev/null | sort) \
    <(xdotool search --onlyvisible --name . 2>/dev/null | sort)
}
# A menu shows that was not among the windows $1 (a tooltip that went meanwhile is no menu).
menu_shown_since() { [[ -n "$(comm -13 <(printf '%s\n' $1 | sort) <(menus_shown))" ]]; }
# Presses keys that open a menu (Alt and its letter, or Right on an item with a submenu)
# and waits until it shows: keys sent before it takes the keyboard would go to the window
# beneath. A menu bar's letter is pressed again, the main window focused, when no menu
# showed (the window raised by a start handing it a file closes a menu opened meanwhile).
menu_key() {
  local before tries=1
  [[ $# == 1 && "$1" == alt+* ]] && tries=3
  while ((tries-- > 0)); do
    before=$(menus_shown | tr '\n' ' ')
    xdotool key "$@"
    if poll 4 menu_shown_since "$before"; then
      sleep 0.1
      return 0
    fi
    ((tries > 0)) && focus_main
  done
  import -window root "$SHOTS/menu_failed.png"
  fail "no menu opened after the keys '$*'"
}

# The first window whose name matches $1 (an extended regular expression).
# Only windows on the screen count: the program also keeps hidden top-level windows under its name.
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 | grep .; }
wait_window() {
  poll "${2:-20}" window_named "$1" || fail "no window named '$1' after ${2:-20} s"
  window_named "$1"
}

# How many pixels of the screen have the picture's colour.
picture_pixels() {
  local shot="$SHOTS/$1.png"
  import -window root "$shot"
  convert "$shot" -fill black +opaque "$PICTURE_COLOUR" -fill white -opaque "$PICTURE_COLOUR" \
    -format '%[fx:round(mean*w*h)]' info:
}

# --- Steps.

step_display() {
  # Xvfb picks a free display number itself and writes it to the file (several runs at
  # once on one machine each get their own display).
  local fd
  exec {fd}>"$WORK/display"
  # No reset when a client leaves: a program connecting during a reset would be refused.
  Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  exec {fd}>&-
  if poll 10 test -s "$WORK/display" && kill -0 "$XVFB_PID" 2>/dev/null; then
    export DISPLAY=":$(head -n 1 "$WORK/display" | tr -d '[:space:]')"
    if poll 10 xdotool getdisplaygeometry; then
      log "virtual display $DISPLAY"
      return 0
    fi
  fi
  kill "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=""
  echo "e2e: SKIPPED: the virtual display (Xvfb) cannot start: $(tail -n 3 "$WORK/xvfb.log" 2>/dev/null)"
  exit 77
}

step_start() {
  [[ -x "$PROGRAM" ]] || fail "no program at $PROGRAM"
  [[ -f "$(dirname "$PROGRAM")/Gw11_EN.plg" ]] || fail "the English language pack is not beside the program"
  convert -size "${PICTURE_W}x${PICTURE_H}" "xc:$PICTURE_COLOUR" "$WORK/picture.png"
  # A settings file of its own in the working folder; images open maximised so that the
  # main window's title names the active one.
  printf '[Params]\nMaximizeImgWin=1\nSplashScreen=0\n' >"$WORK/Glimmerwork.ini"
  (cd "$WORK" && HOME="$WORK" QT_QPA_PLATFORM=xcb exec "$PROGRAM" -localini picture.png) \
    >"$WORK/program.log" 2>&1 &
  APP_PID=$!
  WID=$(wait_window '^Glimmerwork 11' 30)
  log "main window $WID: $(xdotool getwindowname "$WID")"
}

step_picture_shown() {
  local title
  poll 20 bash -c "xdotool getwindowname $WID | grep -q 'picture.png'" ||
    fail "the title does not name the picture: $(xdotool getwindowname "$WID")"
  title=$(xdotool getwindowname "$WID")
  # The desktop may add the program's name after the title.
  [[ "$title" == "Glimmerwork 11 - [picture.png]"* ]] || fail "unexpected title '$title'"
  # The title may change before the window has painted: wait until the view at 100 % and
  # the layer's thumbnail are drawn, that is until the count holds the picture and stays
  # the same from one screenshot to the next.
  BEFORE=0
  local previous=-1
  painted() {
    previous=$BEFORE
    BEFORE=$(picture_pixels shown)
    ((BEFORE >= PICTURE_W * PICTURE_H && BEFORE == previous))
  }
  poll 20 painted || fail "the window shows $BEFORE pixels of the picture, less than the picture or still changing"
  status_text_shot "$SHOTS/shown.png" "$WORK/status_pack.png"
  log "title '$title', $BEFORE pixels of the picture on the screen"
}

# Keys go through the display's input path as a user's do, to the focused window.
focus_main() {
  # Only a window that is mapped and viewable takes the focus (X refuses it to one that is
  # not yet shown, as a first start's main window may be).
  main_viewable() { xdotool search --onlyvisible --name '^Glimmerwork 11' 2>/dev/null | grep -qx "$WID"; }
  poll 20 main_viewable || fail "the main window $WID is not shown"
  xdotool mousemove --window "$WID" 400 400
  xdotool windowactivate --sync "$WID" 2>/dev/null || xdotool windowfocus --sync "$WID"
}

step_zoom_in() {
  # "+" typed over the image zooms in one step.
  focus_main
  xdotool key plus
  # At 200 % the view shows the picture four times as large; the thumbnail stays.
  local expected=$((BEFORE + 3 * PICTURE_W * PICTURE_H)) after=0
  zoomed() { after=$(picture_pixels zoomed); ((after == expected)); }
  poll 10 zoomed || fail "after '+' the screen shows $after pixels of the picture, not $expected"
  log "zoomed to 200 %: $after pixels of the picture"
}

# The picture's size on the screen at 200 %, with the thumbnail of the layer beside it.
THUMB_PIXELS=0
zoomed_pixels() { echo $((THUMB_PIXELS + 4 * $1 * $2)); }
wait_picture_pixels() {
  local shot=$1 expected=$2 what=$3 got=0
  shown() { got=$(picture_pixels "$shot"); ((got == expected)); }
  poll 10 shown || fail "$what: the screen shows $got pixels of the picture, not $expected"
  log "$what: $got pixels of the picture"
}

# Waits until no window has the name $1 any more.
no_window_named() { ! window_named "$1"; }
wait_gone() {
  poll "${2:-10}" no_window_named "$1" || fail "the window '$1' is still open"
}

# The save options of the layered format ("GWI"), when they are up, kept with Ok (Enter).
answer_save_options() {
  local options
  options=$(xdotool search --onlyvisible --name '^GWI' 2>/dev/null | tail -n 1 | grep .) || return 0
  log "answering the save options '$(xdotool getwindowname "$options")' with Enter"
  xdotool windowfocus --sync "$options" 2>/dev/null || true
  xdotool key Return
}

# Image > Image size through the menu bar's keys: the width $1 typed, Ok pressed. The
# proportions are kept. With $2 set the Image menu is reached from the File menu, two to
# the right (Alt+I goes to the next menu of the same letter once a menu was used).
resize_width() {
  focus_main
  if [[ -n "${2:-}" ]]; then
    menu_key alt+f
    xdotool key Right Right
  else
    menu_key alt+i
  fi
  sleep 0.3
  # The first time, the menu as the pack shows it.
  [[ -e "$SHOTS/image_menu_pack.png" ]] || import -window root "$SHOTS/image_menu_pack.png"
  # The menu opens on its first offered entry, "Dupliquer"; the "Mode" and
  # "Transformation" submenus follow, then the size item.
  xdotool key Down Down Down Return
  local dialog height
  dialog=$(wait_window "^(Taille de l'image|Image size)" 10)
  log "dialog '$(xdotool getwindowname "$dialog")'"
  SIZE_DIALOG_TITLE=${SIZE_DIALOG_TITLE:-$(xdotool getwindowname "$dialog")}
  # There is no window manager to hand the focus over: a click into the width edit (the
  # dialog's layout is fixed) takes it, and Ok, in the bottom row, is clicked the same way.
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool mousemove --window "$dialog" 150 141 click 1
  xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
  xdotool type --delay 20 "$1"
  xdotool key Tab
  height=$(xdotool getwindowgeometry --shell "$dialog" | sed -n 's/^HEIGHT=//p')
  xdotool mousemove --window "$dialog" 164 $((height - 29)) click 1
  wait_gone "^(Taille de l'image|Image size)"
}

step_image_size() {
  THUMB_PIXELS=$((BEFORE - PICTURE_W * PICTURE_H))
  resize_width $((2 * PICTURE_W))
  wait_picture_pixels resized "$(zoomed_pixels $((2 * PICTURE_W)) $((2 * PICTURE_H)))" "resized to 320 x 200"
}

step_undo_redo() {
  # Ctrl+Z gives back the picture as it was, the redo shortcut the resized one again.
  focus_main
  xdotool key ctrl+z
  wait_picture_pixels undone "$(zoomed_pixels "$PICTURE_W" "$PICTURE_H")" "after Ctrl+Z"
  xdotool key ctrl+shift+z
  wait_picture_pixels redone "$(zoomed_pixels $((2 * PICTURE_W)) $((2 * PICTURE_H)))" "after Ctrl+Shift+Z"
}

# Shift+Ctrl+S opens the save dialog (Qt's own, not the desktop's); the full name $1 typed
# into its file name edit and Enter save, a question box is answered with Enter.
save_as_name() {
  local saved=$1
  focus_main
  xdotool key shift+ctrl+s
  local dialog
  dialog=$(wait_window '^(Save|Enregistrer)')
  # The dialog's title is in English.
  [[ "$(xdotool getwindowname "$dialog")" == "Save As"* ]] || fail "the save dialog's title is '$(xdotool getwindowname "$dialog")'"
  log "save dialog '$(xdotool getwindowname "$dialog")'"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key ctrl+a
  xdotool type --delay 10 "$saved"
  xdotool key Return
  local tries=30
  while ((tries-- > 0)) && [[ ! -s "$saved" ]]; do
    answer_save_options
    # Whatever window comes up in front of the main one (a question, the format's
    # options) is answered with Enter.
    local front
    front=$(xdotool getactivewindow 2>/dev/null || true)
    if [[ -n "$front" && "$front" != "$WID" && "$front" != "$dialog" ]]; then
      log "answering '$(xdotool getwindowname "$front")' with Enter"
      import -window root "$SHOTS/question.png"
      xdotool key Return
    fi
    sleep 0.3
  done
  [[ -s "$saved" ]] || fail "no file $saved after Save As"
  # A maximised image window names its file in the main window's title.
  [[ -n "${2:-}" ]] || return 0
  local name
  name=$(basename "$saved")
  poll 10 bash -c "xdotool getwindowname $WID | grep -qF '$name'" ||
    fail "the title does not name the saved file: $(xdotool getwindowname "$WID")"
}

step_save_as() {
  SAVED="$WORK/saved.gwi"
  save_as_name "$SAVED" titled
  check_saved 320 200
}

step_save_other_format() {
  # The format comes from the name typed: saved as .bmp, the file is a Windows bitmap of
  # the picture, which another program reads.
  local bmp="$WORK/saved.bmp" got
  save_as_name "$bmp"
  got=$(identify -format '%m %wx%h %[hex:p{5,5}]' "$bmp" 2>&1) || fail "identify cannot read $bmp: $got"
  [[ "${got^^}" == BMP*" 320X200 ${PICTURE_COLOUR#\#}"* ]] || fail "saved.bmp reads as '$got'"
  log "Save As saved.bmp: $got"
}

# The saved file, read by the separate reader of the format: $1 x $2 and one layer.
check_saved() {
  python3 - "$SOURCE_DIR/../document/gwi_reader.py" "$SAVED" "$1" "$2" <<'PY' || fail "the saved file does not read back as $1 x $2"
import os, sys
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(sys.argv[1]))
import gwi_reader as reader
doc = reader.read_gwi(open(sys.argv[2], "rb").read())
got = (doc["width"], doc["height"], len(doc["layers"]))
print("e2e: saved.gwi holds %d x %d, %d layer(s)" % got)
sys.exit(0 if got == (int(sys.argv[3]), int(sys.argv[4]), 1) else 1)
PY
}

step_tile() {
  # Window > Tile horizontally (the second item, through the menu's keys): the one image
  # window leaves its maximised state, so that the main window's title no longer names it,
  # fills the area and fits its zoom, which shows the 320 x 200 picture whole at 100 %.
  focus_main
  menu_key alt+n
  xdotool key Down Return
  named() { xdotool getwindowname "$WID" | grep -q 'saved.gwi'; }
  unnamed() { ! named; }
  poll 10 unnamed || fail "after Window > Tile the title still names the image: $(xdotool getwindowname "$WID")"
  wait_picture_pixels tiled $((THUMB_PIXELS + 4 * PICTURE_W * PICTURE_H)) "tiled, '$(xdotool getwindowname "$WID")'"
}

# How many pixels of the screen have colour $2 (screenshot named $1).
colour_pixels() {
  local shot="$SHOTS/$1.png"
  import -window root "$shot"
  convert "$shot" -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:round(mean*w*h)]' info:
}

step_clipboard_copy() {
  # Ctrl+C copies the current layer (all of it without a selection) to the X clipboard,
  # where another program reads it as PNG.
  focus_main
  xdotool key ctrl+c
  offers_png() { xclip -selection clipboard -t TARGETS -o | grep -qx 'image/png'; }
  poll 10 offers_png || fail "the clipboard offers no PNG after Ctrl+C: $(xclip -selection clipboard -t TARGETS -o 2>&1 | tr '\n' ' ')"
  xclip -selection clipboard -t image/png -o >"$WORK/copied.png" || fail "xclip cannot read the copied image"
  local size colour
  size=$(identify -format '%wx%h' "$WORK/copied.png")
  [[ "$size" == "$((2 * PICTURE_W))x$((2 * PICTURE_H))" ]] || fail "the copied image is $size"
  colour=$(convert "$WORK/copied.png" -format '%[hex:p{5,5}]' info: | cut -c1-6)
  [[ "${colour^^}" == "${PICTURE_COLOUR#\#}" ]] || fail "the copied image's pixel is #$colour, not $PICTURE_COLOUR"
  log "Ctrl+C: xclip reads a $size PNG of $PICTURE_COLOUR"
}

step_clipboard_paste() {
  # Another program (xclip) puts a PNG on the clipboard; Ctrl+Shift+V pastes it as a new
  # image, which the screen then shows.
  local colour="#CC3366" w=50 h=30
  convert -size "${w}x${h}" "xc:$colour" "$WORK/paste.png"
  xclip -selection clipboard -t image/png -i "$WORK/paste.png"
  poll 10 bash -c "xclip -selection clipboard -t TARGETS -o | grep -qx image/png" || fail "xclip did not take the clipboard"
  focus_main
  xdotool key ctrl+shift+v
  local got=0
  pasted() { got=$(colour_pixels pasted "$colour"); ((got >= w * h)); }
  poll 10 pasted || fail "after Ctrl+Shift+V the screen shows $got pixels of the pasted image, less than $((w * h))"
  log "Ctrl+Shift+V: a new image of $got pixels of $colour"
  # Closed again without saving (Ctrl+W, then No to the save question).
  xdotool key ctrl+w
  sleep 0.5
  xdotool key alt+n
  gone() { got=$(colour_pixels closed "$colour"); ((got == 0)); }
  poll 10 gone || fail "the pasted image is still shown after Ctrl+W and No ($got pixels)"
}

step_reopen() {
  # The program again, with the saved file on its command line.
  (cd "$WORK" && HOME="$WORK" QT_QPA_PLATFORM=xcb exec "$PROGRAM" -localini saved.gwi) \
    >"$WORK/program.log" 2>&1 &
  APP_PID=$!
  WID=$(wait_window '^Glimmerwork 11' 30)
  poll 20 bash -c "xdotool getwindowname $WID | grep -q 'saved.gwi'" ||
    fail "the title does not name the saved file: $(xdotool getwindowname "$WID")"
  log "reopened: $(xdotool getwindowname "$WID")"
  # At 100 %: the picture as saved, with the thumbnail beside it.
  wait_picture_pixels reopened $((THUMB_PIXELS + 4 * PICTURE_W * PICTURE_H)) "reopened at 320 x 200"
}

step_save_shortcut() {
  # Resized again, saved by Ctrl+S into the file it came from, with no dialog.
  resize_width $((3 * PICTURE_W))
  wait_picture_pixels resized_again $((THUMB_PIXELS + 9 * PICTURE_W * PICTURE_H)) "resized to 480 x 300"
  local before
  before=$(stat -c '%.9Y %i %s' "$SAVED")
  focus_main
  xdotool key ctrl+s
  changed() { [[ "$(stat -c '%.9Y %i %s' "$SAVED")" != "$before" ]]; }
  # The layered format's save options come up: Enter keeps them.
  local tries=30
  while ((tries-- > 0)) && ! changed; do
    answer_save_options
    sleep 0.3
  done
  poll 10 changed || fail "Ctrl+S did not write $SAVED"
  no_window_named '^Save As' || fail "Ctrl+S asked for a name"
  check_saved 480 300
}

# The status bar's first panel (the "Ready" text) cut from the screenshot $1 into $2.
status_text_shot() {
  local x y w h
  eval "$(xdotool getwindowgeometry --shell "$WID" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/G_\1=/p')"
  x=$((G_X + 4)) y=$((G_Y + G_HEIGHT - 22)) w=200 h=18
  convert "$1" -crop "${w}x${h}+${x}+${y}" +repage "$2"
}

# The dialog whose title matches $1 (in either language), which must begin with $2.
titled_dialog() {
  local dialog
  dialog=$(wait_window "$1" 10)
  [[ "$(xdotool getwindowname "$dialog")" == "$2"* ]] ||
    fail "a dialog is titled '$(xdotool getwindowname "$dialog")', not '$2'"
  echo "$dialog"
}

# Escape closes the dialog $1, whose title matches $2.
escape_dialog() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key Escape
  wait_gone "$2"
}

step_english() {
  # The status bar's "Ready" comes from the English pack beside the program: the same
  # program copied alone into another folder starts without it, in its own language, and
  # the panel reads otherwise. The panel must hold text in both.
  mkdir -p "$WORK/alone"
  cp "$PROGRAM" "$WORK/alone/"
  (cd "$WORK" && HOME="$WORK" QT_QPA_PLATFORM=xcb exec "$WORK/alone/$(basename "$PROGRAM")" -localini picture.png) \
    >"$WORK/program.log" 2>&1 &
  APP_PID=$!
  WID=$(wait_window '^Glimmerwork 11' 30)
  poll 20 bash -c "xdotool getwindowname $WID | grep -q 'picture.png'" || fail "the picture did not open without the pack"
  local differing=0
  status_differs() {
    import -window root "$SHOTS/alone.png"
    status_text_shot "$SHOTS/alone.png" "$WORK/status_alone.png"
    # Some versions add the normalised count in brackets after the count.
    differing=$(compare -metric AE "$WORK/status_pack.png" "$WORK/status_alone.png" null: 2>&1 | awk '{ print int($1) }' || true)
    ((differing > 30))
  }
  poll 10 status_differs || fail "the status bar reads the same with and without the English pack ($differing pixels differ)"
  local dark
  for panel in status_pack status_alone; do
    dark=$(convert "$WORK/$panel.png" -colorspace Gray -threshold 50% -negate -format '%[fx:round(mean*w*h)]' info:)
    ((dark > 20)) || fail "the status bar holds no text in $panel ($dark dark pixels)"
  done
  log "the status bar reads otherwise without the pack: $differing pixels differ"
  # The Image menu's size item opened its dialog in English while the pack was read; the
  # same item of the program alone opens it under its French title.
  [[ "$SIZE_DIALOG_TITLE" == "Image size"* ]] || fail "with the pack the size dialog was '$SIZE_DIALOG_TITLE'"
  focus_main
  menu_key alt+i
  import -window root "$SHOTS/image_menu_alone.png"
  xdotool key Down Down Down Return
  local dialog
  dialog=$(titled_dialog "^(Taille de l'image|Image size)" "Taille de l'image")
  log "size dialog '$SIZE_DIALOG_TITLE' with the pack, '$(xdotool getwindowname "$dialog")' without"
  escape_dialog "$dialog" "^(Taille de l'image|Image size)"
}

step_second_start() {
  # A second start hands its file to the running program and ends; the running one opens it.
  local status=0
  (cd "$WORK" && HOME="$WORK" QT_QPA_PLATFORM=xcb timeout 30 "$PROGRAM" -localini saved.gwi) \
    >"$WORK/second.log" 2>&1 || status=$?
  ((status == 0)) || fail "the second start ended with status $status: $(tail -n 5 "$WORK/second.log")"
  kill -0 "$APP_PID" || fail "the running program ended"
  poll 20 bash -c "xdotool getwindowname $WID | grep -q 'saved.gwi'" ||
    fail "the running program did not open the second start's file: $(xdotool getwindowname "$WID")"
  log "handed over: $(xdotool getwindowname "$WID")"
}

step_help_while_running() {
  # --help and --version answer on the terminal, even while the program runs: they are not
  # handed to it as file names.
  local help version
  help=$(cd "$WORK" && HOME="$WORK" QT_QPA_PLATFORM=xcb timeout 30 "$PROGRAM" --help 2>"$WORK/help.log") ||
    fail "--help ended with a failure: $(tail -n 5 "$WORK/help.log")"
  [[ "$help" == "Usage: Glimmerwork"* ]] || fail "--help printed: $help"
  grep -q -- '-noplugins' <<<"$help" || fail "--help does not name -noplugins"
  version=$(cd "$WORK" && HOME="$WORK" timeout 30 "$PROGRAM" --version 2>>"$WORK/help.log") ||
    fail "--version ended with a failure"
  [[ "$version" =~ ^Glimmerwork\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed: $version"
  kill -0 "$APP_PID" || fail "the running program ended"
  log "help and version: $version"
}

step_help_guide() {
  # ? > Information (F1) opens the user guide the build put beside the program, in the
  # desktop's browser.
  local guide
  guide="$(dirname "$PROGRAM")/Glimmerwork11.htm"
  [[ -f "$guide" ]] || fail "no help page beside the program (is python3-markdown installed?)"
  rm -f "$WORK/opened"
  focus_main
  xdotool key F1
  poll 10 test -s "$WORK/opened" || fail "Help > Information opened nothing"
  [[ "$(head -n 1 "$WORK/opened")" == "file://$guide" ]] || fail "Help > Information opened $(head -n 1 "$WORK/opened")"
  log "Help > Information opened the guide $guide"
}

step_close() {
  # File > Quit through the menu's keys: the last item, one step up from the first (the keys wrap around).
  # $1: the settings file the program was started with (the working folder's by default).
  local ini=${1:-$WORK/Glimmerwork.ini}
  focus_main
  menu_key alt+f
  xdotool key Up Return
  poll 20 bash -c "! kill -0 $APP_PID" || fail "the program did not end after File > Quit"
  local status=0
  wait "$APP_PID" || status=$?
  APP_PID=""
  ((status == 0)) || fail "the program ended with status $status"
  grep -q '^Antialias=' "$ini" || fail "the settings were not saved on closing"
  log "closed cleanly"
}

# --- Editing a text layer again, and the palette brought back.

TEXT_DIALOG='^(Texte|Text)$'

# The text dialog: the text $1 typed into its (emptied) text box, then Ok. The dialog's
# layout is fixed: the text box in the middle of its first page, Ok in the bottom row.
fill_text_dialog() {
  local dialog
  dialog=$(wait_window "$TEXT_DIALOG" 10)
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool mousemove --window "$dialog" 150 215 click 1
  xdotool key ctrl+a BackSpace
  xdotool type --delay 20 "$1"
  xdotool mousemove --window "$dialog" 291 348 click 1
  # On a loaded machine the first click can come before the box is laid out: once more.
  if ! poll 10 no_window_named "$TEXT_DIALOG"; then
    log "the text dialog is still open: Ok clicked again"
    xdotool mousemove --window "$dialog" 291 348 click 1
  fi
  wait_gone "$TEXT_DIALOG"
}

# The screen point (as "X Y") of a dark pixel of the text drawn in the picture: the
# picture is the largest region of its colour on the screen, and the text lies inside
# its bounds.
TEXT_COLOUR_FUZZ=25%
text_point() {
  local shot="$SHOTS/$1.png" box
  import -window root "$shot"
  box=$(convert "$shot" -fill black +opaque "$PICTURE_COLOUR" -fill white -opaque "$PICTURE_COLOUR" \
    -define connected-components:verbose=true -connected-components 8 null: |
    awk '/srgb\(255,255,255\)|gray\(255\)/ { split($3, a, "+"); n = $4; if (n + 0 > best) { best = n + 0; box = $2 } }
         END { print box }')
  [[ -n "$box" ]] || return 1
  local w h x y
  IFS='x+' read -r w h x y <<<"$box"
  # The darkest pixels inside the picture's bounds, the one in the middle of their list.
  convert "$shot" -crop "${w}x${h}+${x}+${y}" +repage -fuzz "$TEXT_COLOUR_FUZZ" -fill white +opaque black \
    -fill black -opaque black txt:- | awk -v X="$x" -v Y="$y" -F'[,: ]+' \
    '/#000000/ { px[n] = $1 + X; py[n] = $2 + Y; n++ } END { if (n == 0) exit 1; i = int(n / 2); print px[i], py[i] }'
}

step_text_layer_edit() {
  # Ctrl+T makes a text layer over the active image; a double-click on the text opens the
  # same dialog on it again, and Ok changes that layer: the file saved afterwards holds one
  # text layer, with the new text.
  focus_main
  xdotool key ctrl+t
  fill_text_dialog "Avant"
  local point=""
  found() { point=$(text_point text_made); }
  poll 10 found || fail "the new text is not on the screen"
  log "text made, double-click at $point"
  # With the layer tool ("W") a double-click on a layer opens its options.
  focus_main
  xdotool key w
  # shellcheck disable=SC2086
  xdotool mousemove $point click --repeat 2 --delay 60 1
  fill_text_dialog "Apres"
  focus_main
  xdotool key ctrl+s
  local before tries=30
  before=$(stat -c '%.9Y %i %s' "$SAVED")
  changed() { [[ "$(stat -c '%.9Y %i %s' "$SAVED")" != "$before" ]]; }
  while ((tries-- > 0)) && ! changed; do
    answer_save_options
    sleep 0.3
  done
  poll 10 changed || fail "Ctrl+S did not write $SAVED after the text edit"
  python3 - "$SOURCE_DIR/../document/gwi_reader.py" "$SAVED" <<'PY' || fail "the saved file does not hold one text layer reading 'Apres'"
import os, sys
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(sys.argv[1]))
import gwi_reader as reader
doc = reader.read_gwi(open(sys.argv[2], "rb").read())
texts = [l["text"]["lines"] for l in doc["layers"] if l["text"] is not None]
print("e2e: %d layer(s), texts %r" % (len(doc["layers"]), texts))
sys.exit(0 if len(doc["layers"]) == 2 and texts == [["Apres"]] else 1)
PY
}

# The colours at the top of the palette docked at the main window's right edge, cut from
# the screenshot $1.
palette_strip() {
  local shot="$SHOTS/$1.png"
  import -window root "$shot"
  eval "$(xdotool getwindowgeometry --shell "$WID" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/G_\1=/p')"
  convert "$shot" -crop "100x90+$((G_X + G_WIDTH - 236))+$((G_Y + 40))" +repage "$WORK/$1_strip.png"
}
strips_differ() {
  local differing
  differing=$(compare -metric AE "$WORK/$1_strip.png" "$WORK/$2_strip.png" null: 2>&1 | awk '{ print int($1) }' || true)
  ((differing > 200))
}

step_palette_back() {
  # The palette's dock closed by its own button (top right of the docked palette), then
  # Ctrl+L brings it back as it was.
  focus_main
  palette_strip palette_shown
  eval "$(xdotool getwindowgeometry --shell "$WID" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/G_\1=/p')"
  # The dock's close button, at the right end of its title: beside the toolbar rows at the
  # window's top, or below them when the window is too narrow for both side by side. Below
  # the menu bar (its first 20 rows, which hold a maximised image's buttons) the rows leave
  # the window's right edge blank: the button's cross is the first dark mark down that edge.
  local top
  top=$(convert "$SHOTS/palette_shown.png" -crop "1x300+$((G_X + G_WIDTH - 8))+$((G_Y + 20))" +repage txt:- |
    awk -F'[(,)]' 'NR > 1 { split($0, a, ":"); split(a[1], p, ","); if (($4 + $5 + $6) / 3 < 100) { print p[2] + 20; exit } }' || true)
  [[ -n "$top" ]] || fail "no close button along the palette's right edge"
  xdotool mousemove --window "$WID" $((G_WIDTH - 8)) $((top + 5)) click 1
  closed() { palette_strip palette_closed && strips_differ palette_shown palette_closed; }
  poll 10 closed || fail "the palette's close button did not close it"
  focus_main
  xdotool key ctrl+l
  back() { palette_strip palette_back && ! strips_differ palette_shown palette_back; }
  poll 10 back || fail "Ctrl+L did not bring the palette back"
  log "the palette closed by its dock came back with Ctrl+L"
}

# --- Printing.

step_print_pdf() {
  # File > Print (Ctrl+P) on the active image: the printer list's last choice is the PDF
  # file, whose name is typed into the file edit; "Print" writes the page. The dialog's
  # layout is fixed: the list, the file edit and the buttons are clicked where they stand.
  local pdf="$WORK/printed.pdf" dialog
  focus_main
  xdotool key ctrl+p
  dialog=$(wait_window '^(Imprimer|Print) - ')
  log "print dialog '$(xdotool getwindowname "$dialog")'"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  # The printer list opens; End and Enter choose its last item, the PDF file.
  xdotool mousemove --window "$dialog" 330 384 click 1
  sleep 0.5
  xdotool key End Return
  sleep 0.3
  xdotool mousemove --window "$dialog" 300 416 click 1
  xdotool key ctrl+a
  xdotool type --delay 10 "$pdf"
  xdotool mousemove --window "$dialog" 398 460 click 1
  wait_gone '^(Imprimer|Print) - ' 20
  poll 20 test -s "$pdf" || fail "no PDF file after File > Print"
  ! ls "$WORK"/printed.pdf.*.tmp >/dev/null 2>&1 || fail "a temporary file of the print is left beside the PDF"
  # The page, rasterised, shows a rectangle of the picture's colour: the picture.
  pdftoppm -r 50 -png -singlefile "$pdf" "$WORK/page" || fail "pdftoppm cannot read the printed PDF"
  local page_w box_w box_h box_x box_y filled
  page_w=$(identify -format '%w' "$WORK/page.png")
  # The box of the picture's colour on the page: WxH+X+Y.
  IFS='x+' read -r box_w box_h box_x box_y <<<"$(convert "$WORK/page.png" -fuzz 12% -fill white +opaque "$PICTURE_COLOUR" -format '%@' info:)"
  filled=$(convert "$WORK/page.png" -fuzz 12% -fill black +opaque "$PICTURE_COLOUR" -fill white -opaque "$PICTURE_COLOUR" \
    -format '%[fx:round(mean*w*h)]' info:)
  ((box_w >= 50 && box_h >= 30)) || fail "the printed picture is only ${box_w}x${box_h} pixels"
  ((filled * 100 >= box_w * box_h * 95)) || fail "the printed box of ${box_w}x${box_h} holds only $filled pixels of the picture"
  # Centred across the page.
  local off=$((2 * box_x + box_w - page_w))
  ((off >= -6 && off <= 6)) || fail "the printed picture stands at $box_x on a page of $page_w, not centred"
  log "File > Print into $pdf: a page $page_w wide with the picture ${box_w}x${box_h}"
}

# The largest patch of colour $2 on the screenshot $1: "x y w h".
largest_patch() {
  convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -define connected-components:verbose=true \
    -connected-components 8 null: |
    awk '$NF ~ /255|white|#FFFFFF/ { split($2, g, /[x+]/); if ($4 > best) { best = $4; r = g[3] " " g[4] " " g[1] " " g[2] } }
         END { if (best) print r; else exit 1 }'
}

step_selection_transform() {
  # A picture green on its left half and purple on its right, handed to the running program
  # by a second start. Select all (Ctrl+A), then the selection's popup (a right click on
  # it) > Transformation > "Symétrie horizontale": the selected pixels go to a new layer
  # mirrored left to right, so the view shows purple where green was.
  local left="#22AA44" right="#AA2288" patch x y w h colour
  convert -size 120x200 "xc:$left" -size 120x200 "xc:$right" +append "$WORK/halves.png"
  (cd "$WORK" && HOME="$WORK" QT_QPA_PLATFORM=xcb timeout 30 "$PROGRAM" -localini halves.png) \
    >"$WORK/third.log" 2>&1 || fail "the start handing over halves.png failed: $(tail -n 5 "$WORK/third.log")"
  poll 20 bash -c "xdotool getwindowname $WID | grep -q 'halves.png'" ||
    fail "the running program did not open halves.png: $(xdotool getwindowname "$WID")"
  shown() { import -window root "$SHOTS/halves.png" && patch=$(largest_patch "$SHOTS/halves.png" "$left") && ((${patch##* } >= 150)); }
  poll 20 shown || fail "the green half is not on the screen"
  read -r x y w h <<<"$patch"
  log "green half at $x,$y ($w x $h)"
  focus_main
  xdotool key ctrl+a
  sleep 0.5
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 3
  sleep 0.5
  # The popup's last entries are the submenus Transformation, Smoothing and Shape.
  xdotool key Up Up Up Right
  sleep 0.3
  xdotool key Down Return
  mirrored() {
    import -window root "$SHOTS/mirrored.png"
    colour=$(convert "$SHOTS/mirrored.png" -format "%[hex:p{$((x + w / 2)),$((y + h / 2))}]" info: | cut -c1-6)
    [[ "${colour^^}" == "${right#\#}" ]]
  }
  poll 10 mirrored || fail "after Transformation > mirror the left half shows #$colour, not $right"
  log "the mirrored copy of the selection lies on a new layer: the left half shows $right"
  # Closed without saving (Ctrl+W, then No to the save question).
  xdotool key ctrl+w
  sleep 0.5
  xdotool key alt+n
  poll 10 bash -c "! xdotool getwindowname $WID | grep -q 'halves.png'" || fail "halves.png is still open"
}

# --- A vector path drawn on a picture and saved to a path file.

# How many pixels of colour $2 lie in the rectangle "x y w h" ($3) of the screenshot $1.
colour_in_rect() {
  local x y w h
  read -r x y w h <<<"$3"
  convert "$1" -crop "${w}x${h}+${x}+${y}" +repage -fill black +opaque "$2" -fill white -opaque "$2" \
    -format '%[fx:round(mean*w*h)]' info:
}

step_vector_path() {
  # A fresh picture handed to the running program; Tools > "Vector path" > "New"; three
  # clicks on the picture draw a path of three points over it; the path's popup (a right
  # click) > "Save as..." writes a polyline path file: 60 bytes of header and 8 a point.
  local patch rect x y w h before after dialog saved="$WORK/drawn.gwv"
  convert -size 240x180 "xc:$PICTURE_COLOUR" "$WORK/pathpic.png"
  (cd "$WORK" && HOME="$WORK" QT_QPA_PLATFORM=xcb timeout 30 "$PROGRAM" -localini pathpic.png) \
    >"$WORK/path.log" 2>&1 || fail "the start handing over pathpic.png failed: $(tail -n 5 "$WORK/path.log")"
  poll 20 bash -c "xdotool getwindowname $WID | grep -q 'pathpic.png'" ||
    fail "the running program did not open pathpic.png: $(xdotool getwindowname "$WID")"
  shown() { import -window root "$SHOTS/pathpic.png" && patch=$(largest_patch "$SHOTS/pathpic.png" "$PICTURE_COLOUR") && ((${patch##* } >= 170)); }
  poll 20 shown || fail "the picture pathpic.png is not on the screen"
  read -r x y w h <<<"$patch"
  rect="$x $y $w $h"
  before=$(colour_in_rect "$SHOTS/pathpic.png" "$PICTURE_COLOUR" "$rect")
  log "picture at $x,$y ($w x $h), $before pixels of its colour"
  # The program runs in its own French here (started without the pack since step_english).
  # Tools ("&Outils", "T&ools" in English: Alt+O) opens on its first item that can run,
  # the image explorer's; nine down is "Tracé vectoriel" (past the batch, the animated GIF, the
  # wallpaper, the icon export, the image management, the folder browsing, "Open with the
  # associated program" and "Open layer"); its first item is "Nouveau".
  focus_main
  menu_key alt+o
  import -window root "$SHOTS/tools_menu.png"
  menu_key Down Down Down Down Down Down Down Down Down Right
  import -window root "$SHOTS/path_menu.png"
  xdotool key Return
  sleep 0.5
  # Three points, then the path drawn over the picture changes its pixels.
  xdotool mousemove $((x + 30)) $((y + 30)) click 1
  sleep 0.2
  xdotool mousemove $((x + w - 30)) $((y + 40)) click 1
  sleep 0.2
  xdotool mousemove $((x + w / 2)) $((y + h - 30)) click 1
  sleep 0.5
  drawn() {
    import -window root "$SHOTS/path_drawn.png"
    after=$(colour_in_rect "$SHOTS/path_drawn.png" "$PICTURE_COLOUR" "$rect")
    ((before - after > 100))
  }
  poll 10 drawn || fail "no path shows over the picture ($before pixels of its colour before, $after after)"
  log "the path shows: $((before - after)) pixels of the picture covered"
  # The popup's last items: "Enregistrer sous..." ("Save as..."), a separator, "Fermer".
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 3
  sleep 0.5
  import -window root "$SHOTS/path_popup.png"
  xdotool key Up Up Return
  dialog=$(wait_window '^(Save|Enregistrer)')
  log "path save dialog '$(xdotool getwindowname "$dialog")'"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key ctrl+a
  xdotool type --delay 10 "$saved"
  xdotool key Return
  poll 10 test -s "$saved" || fail "no path file $saved after Save as"
  local size
  size=$(stat -c %s "$saved")
  ((size == 60 + 8 * 3)) || fail "the path file holds $size bytes, not 60 + 8 x 3"
  head -c 16 "$saved" | grep -q '^Glimmerwork Path$' || fail "the path file does not start with its magic"
  log "path file of three points saved: $size bytes"
  # "Close" (the popup's last item) ends the path mode: the path no longer shows.
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 3
  sleep 0.5
  xdotool key Up Return
  gone() {
    import -window root "$SHOTS/path_closed.png"
    after=$(colour_in_rect "$SHOTS/path_closed.png" "$PICTURE_COLOUR" "$rect")
    ((after == before))
  }
  poll 10 gone || fail "the path still shows after Close ($after pixels of the picture, $before before)"
  xdotool key ctrl+w
  sleep 0.5
  xdotool key alt+n
  poll 10 bash -c "! xdotool getwindowname $WID | grep -q 'pathpic.png'" || fail "pathpic.png is still open"
}

# Saves the active image under the full name $1 through Save As, answering with Enter
# whatever comes up in front (a question, the format's options).
save_as_file() {
  local target=$1 dialog front tries=30
  focus_main
  xdotool key shift+ctrl+s
  dialog=$(wait_window '^Save')
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key ctrl+a
  xdotool type --delay 10 "$target"
  xdotool key Return
  while ((tries-- > 0)) && [[ ! -s "$target" ]]; do
    # The PNG options (no window manager hands them the focus).
    front=$(xdotool search --onlyvisible --name '^PNG' 2>/dev/null | tail -n 1 || true)
    [[ -n "$front" ]] && xdotool windowfocus --sync "$front" 2>/dev/null || true
    [[ -n "$front" ]] || front=$(xdotool getactivewindow 2>/dev/null || true)
    if [[ -n "$front" && "$front" != "$WID" && "$front" != "$dialog" ]]; then
      log "answering '$(xdotool getwindowname "$front")' with Enter"
      xdotool key Return
    fi
    sleep 0.3
  done
  [[ -s "$target" ]] || fail "no file $target after Save As"
}

# The colour of pixel $2,$3 of the picture file $1 as "R G B".
file_pixel() {
  convert "$1" -format "%[fx:round(255*p{$2,$3}.r)] %[fx:round(255*p{$2,$3}.g)] %[fx:round(255*p{$2,$3}.b)]" info:
}

step_gradient_fill() {
  # A grey picture handed to the running program. Filter > Color > Gradient through the
  # menu's keys opens the gradient fill dialog; colour 1 (black) at full opacity, Ok: the
  # picture runs from black on the left to grey lightened halfway to white on the right,
  # and so it is saved.
  local grey="#808080" dialog px
  convert -size 200x120 "xc:$grey" "$WORK/gradient.png"
  (cd "$WORK" && HOME="$WORK" QT_QPA_PLATFORM=xcb timeout 30 "$PROGRAM" -localini gradient.png) \
    >"$WORK/gradient.log" 2>&1 || fail "the start handing over gradient.png failed: $(tail -n 5 "$WORK/gradient.log")"
  poll 20 bash -c "xdotool getwindowname $WID | grep -q 'gradient.png'" ||
    fail "the running program did not open gradient.png: $(xdotool getwindowname "$WID")"
  focus_main
  # The Window menu, then three menus to the left: Filter. Its frame submenu (offered
  # without a selection too) comes before, so Color is the twelfth entry; its last four
  # items are sunset, night, tint variation and gradient (the keys wrap around from the
  # first).
  menu_key alt+n
  xdotool key Left Left Left
  sleep 0.3
  menu_key Down Down Down Down Down Down Down Down Down Down Down Right
  xdotool key Up Up Up Up Return
  dialog=$(wait_window '^(Dégradé|Gradient)$')
  log "dialog '$(xdotool getwindowname "$dialog")'"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.3
  # Colour 1's opacity bar (its group's second row), focused by a click, then to its end.
  xdotool mousemove --window "$dialog" 40 192 click 1
  xdotool key End
  sleep 0.3
  import -window root "$SHOTS/gradient_dialog.png"
  # Ok, in the bottom row.
  xdotool mousemove --window "$dialog" 185 432 click 1
  wait_gone '^(Dégradé|Gradient)$'
  save_as_file "$WORK/gradient_done.png"
  import -window root "$SHOTS/gradient_done.png"
  px=$(file_pixel "$WORK/gradient_done.png" 0 60)
  [[ "$px" == "0 0 0" ]] || fail "the gradient's left edge is $px, not black"
  px=$(file_pixel "$WORK/gradient_done.png" 199 60)
  read -r r g b <<<"$px"
  ((r >= 188 && r <= 194 && r == g && g == b)) || fail "the gradient's right edge is $px, not grey halfway to white"
  px=$(file_pixel "$WORK/gradient_done.png" 100 60)
  read -r r g b <<<"$px"
  ((r > 40 && r < 150)) || fail "the middle of the gradient is $px"
  log "gradient saved: black on the left, $(file_pixel "$WORK/gradient_done.png" 199 60) on the right"
  # Closed (saved: no question).
  xdotool key ctrl+w
  poll 10 bash -c "! xdotool getwindowname $WID | grep -q 'gradient_done.png'" || fail "gradient_done.png is still open"
}

# --- The perspective correction.

# The client size of window $1 as "W H".
window_size() {
  xdotool getwindowgeometry --shell "$1" | awk -F= '$1 == "WIDTH" { w = $2 } $1 == "HEIGHT" { h = $2 } END { print w, h }'
}

step_perspective() {
  # A white 400 x 300 picture with a red rectangle from (60, 40) to (340, 260), handed to
  # the running program. Image > Perspective correction through the menu's keys; in the
  # dialog a click near the upper left corner of the copy puts the upper left crossing of
  # the guides on the rectangle's corner and one near the lower right corner the lower
  # right one (symmetry, on, mirrors each), and Ok: the picture is cut to the rectangle.
  local dialog w h fw fh geom left top tw th px size
  convert -size 400x300 xc:white -fill "#DD2211" -draw "rectangle 60,40 339,259" "$WORK/facade.png"
  (cd "$WORK" && HOME="$WORK" QT_QPA_PLATFORM=xcb timeout 30 "$PROGRAM" -localini facade.png) \
    >"$WORK/facade.log" 2>&1 || fail "the start handing over facade.png failed: $(tail -n 5 "$WORK/facade.log")"
  poll 20 bash -c "xdotool getwindowname $WID | grep -q 'facade.png'" ||
    fail "the running program did not open facade.png: $(xdotool getwindowname "$WID")"
  focus_main
  # The Image menu opens on its first offered entry; the perspective correction is the
  # last offered entry but three (the horizon correction, the wide-angle correction and the
  # copyright follow it), reached upward from the first.
  menu_key alt+i
  xdotool key Up Up Up Up
  sleep 0.3
  import -window root "$SHOTS/perspective_menu.png"
  xdotool key Return
  dialog=$(wait_window '^(Correction de perspective|Perspective correction)')
  log "dialog '$(xdotool getwindowname "$dialog")'"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.5
  read -r w h <<<"$(window_size "$dialog")"
  # The copy: the picture fitted into the left panel (the window less the 214 pixels of
  # the options) less 54 pixels, centred in that panel.
  geom=$(python3 - "$w" "$h" <<'PY'
import sys
w, h = int(sys.argv[1]), int(sys.argv[2])
pw, ph = w - 214, h
mw, mh = pw - 54, ph - 54
tw, th = 400, 300
if tw > mw or th > mh:
    d = max(tw / mw, th / mh)
    tw, th = min(round(tw / d), mw), min(round(th / d), mh)
print((pw - tw) // 2, (ph - th) // 2, tw, th)
PY
)
  read -r left top tw th <<<"$geom"
  log "copy of $tw x $th at $left,$top in a $w x $h window"
  xdotool mousemove --window "$dialog" $((left + 60 * tw / 400)) $((top + 40 * th / 300)) click 1
  sleep 0.3
  xdotool mousemove --window "$dialog" $((left + 340 * tw / 400)) $((top + 260 * th / 300)) click 1
  sleep 0.5
  import -window root "$SHOTS/perspective_dialog.png"
  # Ok, first in the options' bottom row.
  xdotool mousemove --window "$dialog" $((w - 214 + 1 + 14 + 44)) $((h - 40 + 13)) click 1
  wait_gone '^(Correction de perspective|Perspective correction)'
  save_as_file "$WORK/facade_done.png"
  import -window root "$SHOTS/perspective_done.png"
  size=$(identify -format '%w %h' "$WORK/facade_done.png")
  read -r fw fh <<<"$size"
  # The rectangle is 280 x 220; the guides sit on it to a pixel of the copy.
  ((fw >= 272 && fw <= 292 && fh >= 212 && fh <= 232)) || fail "the corrected picture is $size, not about 280 x 220"
  for at in "$((fw / 2)) $((fh / 2))" "8 $((fh / 2))" "$((fw - 9)) $((fh / 2))" "$((fw / 2)) 8" "$((fw / 2)) $((fh - 9))"; do
    read -r x y <<<"$at"
    px=$(file_pixel "$WORK/facade_done.png" "$x" "$y")
    read -r r g b <<<"$px"
    ((r > 180 && g < 80 && b < 60)) || fail "pixel $x,$y of the corrected picture is $px, not the rectangle's red"
  done
  log "perspective corrected: $size, red up to its edges"
  xdotool key ctrl+w
  poll 10 bash -c "! xdotool getwindowname $WID | grep -q 'facade_done.png'" || fail "facade_done.png is still open"
}

# The Filter menu opened by the keys, on its first offered entry: the Window menu, then
# three menus to the left (the pointer out of the way of the items).
open_filter_menu() {
  focus_main
  xdotool mousemove --window "$WID" 5 5
  menu_key alt+n
  xdotool key Left Left Left
  sleep 0.3
}

step_drop_shadow() {
  # A light grey picture handed to the running program; a drag on it selects a rectangle;
  # Filter > "Ombre portée..." (its eighteenth entry once a selection is shown: the frame
  # submenu is offered then) opens the drop shadow dialog; Ok at its values (black, 80 %,
  # 7 pixels right and down, soft): the shadow shows below and right of the selection, the
  # selected pixels stay, and so it is saved.
  local grey="#C8C8C8" patch x y w h dialog px r g b
  convert -size 200x120 "xc:$grey" "$WORK/shadow.png"
  (cd "$WORK" && HOME="$WORK" QT_QPA_PLATFORM=xcb timeout 30 "$PROGRAM" -localini shadow.png) \
    >"$WORK/shadow.log" 2>&1 || fail "the start handing over shadow.png failed: $(tail -n 5 "$WORK/shadow.log")"
  poll 20 bash -c "xdotool getwindowname $WID | grep -q 'shadow.png'" ||
    fail "the running program did not open shadow.png: $(xdotool getwindowname "$WID")"
  shown() { import -window root "$SHOTS/shadow_shown.png" && patch=$(largest_patch "$SHOTS/shadow_shown.png" "$grey") && ((${patch##* } >= 110)); }
  poll 20 shown || fail "the picture shadow.png is not on the screen"
  read -r x y w h <<<"$patch"
  log "picture at $x,$y ($w x $h)"
  focus_main
  # The selection from (40, 30) to (120, 80) of the picture.
  xdotool mousemove $((x + 40)) $((y + 30)) mousedown 1
  sleep 0.2
  xdotool mousemove $((x + 80)) $((y + 55))
  sleep 0.1
  xdotool mousemove $((x + 120)) $((y + 80))
  sleep 0.2
  xdotool mouseup 1
  sleep 0.5
  import -window root "$SHOTS/shadow_selection.png"
  open_filter_menu
  xdotool key Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down
  sleep 0.3
  import -window root "$SHOTS/shadow_menu.png"
  xdotool key Return
  dialog=$(wait_window '^(Ombre portée|Drop shadow)')
  log "dialog '$(xdotool getwindowname "$dialog")'"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.3
  import -window root "$SHOTS/shadow_dialog.png"
  xdotool key Return
  wait_gone '^(Ombre portée|Drop shadow)'
  save_as_file "$WORK/shadow_done.png"
  import -window root "$SHOTS/shadow_done.png"
  # Inside the selection: the picture as it was.
  px=$(file_pixel "$WORK/shadow_done.png" 80 55)
  [[ "$px" == "200 200 200" ]] || fail "inside the selection the picture is $px, not its grey"
  # Just below and right of the selection: the shadow darkens the grey.
  px=$(file_pixel "$WORK/shadow_done.png" 90 84)
  read -r r g b <<<"$px"
  ((r < 150 && r == g && g == b)) || fail "below the selection the picture is $px, not shadowed"
  px=$(file_pixel "$WORK/shadow_done.png" 124 60)
  read -r r g b <<<"$px"
  ((r < 150)) || fail "right of the selection the picture is $px, not shadowed"
  # Above and left of it, and far away: untouched.
  [[ "$(file_pixel "$WORK/shadow_done.png" 60 20)" == "200 200 200" ]] || fail "above the selection the picture changed"
  [[ "$(file_pixel "$WORK/shadow_done.png" 190 110)" == "200 200 200" ]] || fail "far from the selection the picture changed"
  log "drop shadow saved: $(file_pixel "$WORK/shadow_done.png" 90 84) below the selection"
  xdotool key ctrl+w
  poll 10 bash -c "! xdotool getwindowname $WID | grep -q 'shadow_done.png'" || fail "shadow_done.png is still open"
}

# --- The undo history window.

HISTORY_WINDOW='^(Historiques|Histories)$'

step_history() {
  # A picture handed to the running program is made twice as large, then three times:
  # two undo steps. Edit > History (from the menu's keys) lists them; the first line
  # chosen and the undo button pressed give back the picture as it came, the next line
  # and the redo button the first resize, which is saved.
  local window thumb count shot
  convert -size "${PICTURE_W}x${PICTURE_H}" "xc:$PICTURE_COLOUR" "$WORK/history.png"
  (cd "$WORK" && HOME="$WORK" QT_QPA_PLATFORM=xcb timeout 30 "$PROGRAM" -localini history.png) \
    >"$WORK/history.log" 2>&1 || fail "the start handing over history.png failed: $(tail -n 5 "$WORK/history.log")"
  poll 20 bash -c "xdotool getwindowname $WID | grep -q 'history.png'" ||
    fail "the running program did not open history.png: $(xdotool getwindowname "$WID")"
  # The view at 100 % and the layer's thumbnail, once painted and steady.
  local previous=-1
  count=0
  steady() {
    previous=$count
    count=$(picture_pixels history_shown)
    ((count >= PICTURE_W * PICTURE_H && count == previous))
  }
  poll 20 steady || fail "history.png shows $count pixels, less than the picture or still changing"
  thumb=$((count - PICTURE_W * PICTURE_H))
  resize_width $((2 * PICTURE_W)) from_file
  wait_picture_pixels history_2x $((thumb + 4 * PICTURE_W * PICTURE_H)) "history.png twice as large"
  resize_width $((3 * PICTURE_W)) from_file
  wait_picture_pixels history_3x $((thumb + 9 * PICTURE_W * PICTURE_H)) "history.png three times as large"
  # Edit is the menu right of File; it opens on Undo, Redo is not offered, History follows.
  focus_main
  menu_key alt+f
  xdotool key Right
  sleep 0.3
  xdotool key Down Return
  window=$(wait_window "$HISTORY_WINDOW" 10)
  log "window '$(xdotool getwindowname "$window")'"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 0.3
  import -window root "$SHOTS/history_window.png"
  # The list's first line (the state before any step), then the undo button beside the
  # list's top.
  xdotool mousemove --window "$window" 60 18 click 1
  sleep 0.2
  xdotool mousemove --window "$window" 396 21 click 1
  wait_picture_pixels history_undone $((thumb + PICTURE_W * PICTURE_H)) "history: back before any step"
  # One line down in the list (it keeps the focus of the click), then the same button,
  # which now redoes.
  xdotool mousemove --window "$window" 60 18 click 1
  xdotool key Down
  sleep 0.2
  import -window root "$SHOTS/history_redo.png"
  xdotool mousemove --window "$window" 396 21 click 1
  wait_picture_pixels history_redone $((thumb + 4 * PICTURE_W * PICTURE_H)) "history: the first step again"
  # Ok, at the bottom of the buttons.
  xdotool mousemove --window "$window" 396 175 click 1
  wait_gone "$HISTORY_WINDOW"
  # The main window's shortcuts work again at once: Save As is one.
  save_as_file "$WORK/history_done.png"
  shot=$(identify -format '%wx%h' "$WORK/history_done.png")
  [[ "$shot" == "$((2 * PICTURE_W))x$((2 * PICTURE_H))" ]] || fail "history_done.png is $shot, not the first resize"
  log "history: saved at $shot"
  xdotool key ctrl+w
  poll 10 bash -c "! xdotool getwindowname $WID | grep -q 'history_done.png'" || fail "history_done.png is still open"
}

# --- Batch processing.

BATCH_WINDOW='^(Automatisation|Automate)'

step_batch() {
  # A folder of three pictures and a damaged one; the batch dialog's stored settings name
  # it as the source, a folder beside it as the export, PNG, half the size and the
  # negative. Tools > batch (the Tools menu is left of Window; its second entry), the
  # Action tab, Enter: the good pictures are written at
  # half their size in their negative colours and shown in a window of the main program,
  # the damaged one is listed in the report, and the dialog closes with Esc.
  local src="$WORK/batch_src" out="$WORK/batch_out" dialog i px shot
  mkdir -p "$src" "$out"
  for i in 1 2 3; do convert -size "$((80 * i))x60" "xc:$PICTURE_COLOUR" "$src/pic$i.png"; done
  printf 'not a picture' >"$src/pic4.png"
  cat >>"$WORK/GlimmerworkDialogs.ini" <<INI

[AutoForm]
EdiDirSrc=$src
EdiDossierExport=$out
CmbExportFormat=1
ChkRedim=1
CmbUnite=1
SELargeurImage=50
SEHauteurImage=50
ChkRedimOptimiser=0
ChkNegatif=1
INI
  focus_main
  menu_key alt+n
  xdotool key Left
  sleep 0.3
  # The image explorer comes first; the batch is the second entry.
  xdotool key Down
  sleep 0.3
  import -window root "$SHOTS/batch_menu.png"
  xdotool key Return
  dialog=$(wait_window "$BATCH_WINDOW" 10)
  log "dialog '$(xdotool getwindowname "$dialog")'"
  xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.5
  import -window root "$SHOTS/batch_files.png"
  # The Action tab, the last of the row of tabs: one tab back from the first, with the keys.
  xdotool key ctrl+shift+Tab
  sleep 0.5
  import -window root "$SHOTS/batch_summary.png"
  xdotool key Return
  poll 30 test -f "$out/pic3.png" || fail "the batch wrote no pic3.png: $(ls "$out")"
  sleep 1
  import -window root "$SHOTS/batch_report.png"
  for i in 1 2 3; do
    shot=$(identify -format '%wx%h' "$out/pic$i.png")
    [[ "$shot" == "$((40 * i))x30" ]] || fail "pic$i.png is $shot, not half of $((80 * i))x60"
    px=$(file_pixel "$out/pic$i.png" 5 5)
    [[ "$px" == "204 153 51" ]] || fail "pic$i.png shows $px, not the negative of $PICTURE_COLOUR"
  done
  [[ ! -e "$out/pic4.png" ]] || fail "the damaged pic4.png was written"
  dialog=$(wait_window "$BATCH_WINDOW" 10)
  xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.3
  xdotool key Escape
  wait_gone "$BATCH_WINDOW"
  log "batch: $(ls "$out" | tr '\n' ' ')"
  # The pictures showed in one window of the main program, which stays with the last one
  # written, named after its output file, and closes without a question.
  poll 10 bash -c "xdotool getwindowname $WID | grep -Eq 'pic[123]\.png'" ||
    fail "no window of the batch's pictures: $(xdotool getwindowname "$WID")"
  import -window root "$SHOTS/batch_window.png"
  focus_main
  xdotool key ctrl+w
  poll 10 bash -c "! xdotool getwindowname $WID | grep -Eq 'pic[123]\.png'" || fail "the batch's window is still open"
}

# --- The image explorer.

# The bounds "WxH+X+Y" on the screen of the pixels of colour $2 in the screenshot $1
# (fails when there are none).
colour_box() {
  local shot="$SHOTS/$1.png" count
  import -window root "$shot"
  count=$(convert "$shot" -fuzz 2% -fill black +opaque "$2" -fill white -opaque "$2" \
    -format '%[fx:round(mean*w*h)]' info:)
  ((count > 100)) || return 1
  convert "$shot" -fuzz 2% -fill black +opaque "$2" -fill white -opaque "$2" -format '%@' info:
}

step_explorer() {
  # Three pictures of colours of their own in a folder; the first is handed to the
  # running program. F5 (the key of Tools > image explorer) shows the explorer strip,
  # which explores the active image's folder: the other two pictures show as thumbnails.
  # A double-click on one opens it in a window of its own.
  local album="$WORK/album" box w h x y
  mkdir -p "$album"
  convert -size 120x80 "xc:#CC3399" "$album/album_first.png"
  convert -size 120x80 "xc:#33CC99" "$album/album_second.png"
  convert -size 120x80 "xc:#99CC33" "$album/album_third.png"
  (cd "$WORK" && HOME="$WORK" QT_QPA_PLATFORM=xcb timeout 30 "$PROGRAM" -localini album/album_first.png) \
    >"$WORK/explorer.log" 2>&1 || fail "the start handing over album_first.png failed: $(tail -n 5 "$WORK/explorer.log")"
  poll 20 bash -c "xdotool getwindowname $WID | grep -q 'album_first.png'" ||
    fail "the running program did not open album_first.png: $(xdotool getwindowname "$WID")"
  focus_main
  xdotool key F5
  poll 30 colour_box explorer_third "#99CC33" || fail "no thumbnail of album_third.png in the explorer"
  poll 30 colour_box explorer_second "#33CC99" || fail "no thumbnail of album_second.png in the explorer"
  box=$(colour_box explorer_second "#33CC99")
  IFS='x+' read -r w h x y <<<"$box"
  log "explorer: the thumbnail of album_second.png at $box"
  # Below the work space, in the lower part of the screen.
  ((y > 300)) || fail "the explorer's thumbnail is not at the bottom of the window ($box)"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click --repeat 2 --delay 80 1
  poll 20 bash -c "xdotool getwindowname $WID | grep -q 'album_second.png'" ||
    fail "a double-click on the thumbnail did not open album_second.png: $(xdotool getwindowname "$WID")"
  import -window root "$SHOTS/explorer_opened.png"
  log "explorer: album_second.png opened from its thumbnail"
  focus_main
  xdotool key ctrl+w
  poll 10 bash -c "! xdotool getwindowname $WID | grep -q 'album_second.png'" || fail "album_second.png is still open"
  xdotool key ctrl+w
  poll 10 bash -c "! xdotool getwindowname $WID | grep -q 'album_first.png'" || fail "album_first.png is still open"
}

# --- An 8bf filter through the host library.

step_8bf() {
  # The tests' stand-in for the 8bf host library (its "Invert" filter turns every byte
  # into 255 less itself) put in the user's plug-ins folder; the program, started again,
  # lists its filters under Filter > 8BF. A blue picture on the command line; Filter >
  # 8BF (the last offered entry of the Filter menu, one step up from the first) > the
  # first category > its first filter, "Invert": the picture becomes its complement, and
  # so it is saved.
  [[ -n "${GW_FAKE8BF_HOST:-}" && -f "$GW_FAKE8BF_HOST" ]] || fail "no 8bf host library to try (GW_FAKE8BF_HOST)"
  local data="$WORK/.local/share" px
  mkdir -p "$data/Glimmerwork 11/Plugins_64"
  cp "$GW_FAKE8BF_HOST" "$data/Glimmerwork 11/Plugins_64/8bf_64.gwl"
  step_close
  convert -size 120x80 "xc:$PICTURE_COLOUR" "$WORK/eightbf.png"
  (cd "$WORK" && HOME="$WORK" XDG_DATA_HOME="$data" QT_QPA_PLATFORM=xcb exec "$PROGRAM" -localini eightbf.png) \
    >"$WORK/program.log" 2>&1 &
  APP_PID=$!
  WID=$(wait_window '^Glimmerwork 11' 30)
  # A loaded machine needs a while to open the picture of the command line.
  poll 60 bash -c "xdotool getwindowname $WID | grep -q 'eightbf.png'" ||
    fail "the title does not name eightbf.png: $(xdotool getwindowname "$WID"); $(tail -5 "$WORK/program.log")"
  poll 20 colour_box eightbf_shown "$PICTURE_COLOUR" || fail "the picture eightbf.png is not on the screen"
  open_filter_menu
  xdotool key Up Right
  sleep 0.3
  xdotool key Right
  sleep 0.3
  import -window root "$SHOTS/eightbf_menu.png"
  xdotool key Return
  poll 20 colour_box eightbf_done "#CC9933" || fail "the picture did not turn to its complement on the screen"
  save_as_file "$WORK/eightbf_done.png"
  for at in "0 0" "60 40" "119 79"; do
    read -r x y <<<"$at"
    px=$(file_pixel "$WORK/eightbf_done.png" "$x" "$y")
    [[ "$px" == "204 153 51" ]] || fail "pixel $x,$y of the filtered picture is $px, not the complement 204 153 51"
  done
  log "8bf filter: the picture turned to its complement and was saved"
  focus_main
  xdotool key ctrl+w
  poll 10 bash -c "! xdotool getwindowname $WID | grep -q 'eightbf_done.png'" || fail "eightbf_done.png is still open"
}

# --- A plug-in.

step_plugin() {
  # The filter plug-in that inverts colours (a fixture of the tests, given in
  # GW_E2E_PLUGIN) copied into the user's plug-ins folder; the program, started again,
  # lists it under Filter > plug-in. Run from there on a picture of the picture's colour,
  # the saved file holds the inverted colour.
  [[ -n "${GW_E2E_PLUGIN:-}" && -f "$GW_E2E_PLUGIN" ]] || fail "no fixture plug-in (GW_E2E_PLUGIN)"
  step_close
  local folder="$WORK/.local/share/Glimmerwork 11/Plugins_64" px
  mkdir -p "$folder"
  cp "$GW_E2E_PLUGIN" "$folder/"
  convert -size 120x80 "xc:$PICTURE_COLOUR" "$WORK/plugin.png"
  (cd "$WORK" && HOME="$WORK" QT_QPA_PLATFORM=xcb exec "$PROGRAM" -localini plugin.png) >"$WORK/program.log" 2>&1 &
  APP_PID=$!
  WID=$(wait_window '^Glimmerwork 11' 30)
  poll 60 bash -c "xdotool getwindowname $WID | grep -q 'plugin.png'" || fail "the program did not open plugin.png"
  focus_main
  # The Window menu, then three menus to the left: Filter; its last entry (one step up
  # from the first) is the plug-in submenu, whose first item is the plug-in.
  menu_key alt+n
  xdotool key Left Left Left
  sleep 0.3
  xdotool key Up
  sleep 0.3
  xdotool key Right
  sleep 0.3
  import -window root "$SHOTS/plugin_menu.png"
  xdotool key Return
  sleep 0.5
  save_as_file "$WORK/plugin_done.png"
  import -window root "$SHOTS/plugin_done.png"
  px=$(file_pixel "$WORK/plugin_done.png" 60 40)
  # #3366CC inverted.
  [[ "$px" == "204 153 51" ]] || fail "after the plug-in the picture is $px, not the inverted colour"
  log "plug-in run from its menu: the picture is $px"
  xdotool key ctrl+w
  poll 10 bash -c "! xdotool getwindowname $WID | grep -q 'plugin_done.png'" || fail "plugin_done.png is still open"
}

# --- The preferences.

step_preferences() {
  # Tools > Preferences (the Tools menu opened by the keys; a key up from its first entry
  # wraps to its last: Preferences, or the shell extension item below it),
  # the "tools palette and grid" page chosen in the page list (Tab twice from OK, three
  # down), the side of the palette ("floating", "left", "right") stepped to "left" with the
  # keys and Space, Enter for OK: the palette docks on the left of the window at once,
  # and the settings file keeps it.
  local dialog before="$SHOTS/preferences_before.png" after="$SHOTS/preferences_after.png" diff exe plugins ups i key
  focus_main
  import -window root "$before"
  menu_key alt+n
  xdotool key Left
  sleep 0.3
  # The shell extension item shows below Preferences when the running program finds the
  # extension's library: in its plug-ins folder (the user's own when it exists: the
  # plug-in steps made it), else in the one beside the program or the installed one.
  exe=$(readlink -f "/proc/$(xdotool getwindowpid "$WID")/exe")
  ups=1
  for plugins in "$WORK/.local/share/Glimmerwork 11/Plugins_64" "$(dirname "$exe")/Plugins_64" \
    "$(dirname "$exe")/../lib/glimmerwork/Plugins_64"; do
    if [[ -f "$plugins/GwiShellExt_64.so" ]]; then
      ups=2
      break
    fi
  done
  for ((i = 0; i < ups; i++)); do
    xdotool key Up
    sleep 0.2
  done
  sleep 0.1
  import -window root "$SHOTS/preferences_menu.png"
  xdotool key Return
  dialog=$(wait_window 'Pr.*f.*rences')
  xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.5
  for key in Tab Tab Down Down Down Tab Tab Tab Down space; do
    xdotool key "$key"
    sleep 0.3
  done
  sleep 0.3
  import -window root "$SHOTS/preferences_dialog.png"
  xdotool key Return
  wait_gone 'Pr.*f.*rences'
  poll 10 grep -q '^ToolsAlignment=1' "$WORK/Glimmerwork.ini" ||
    fail "the settings file does not keep the palette on the left: $(grep -n Alignment "$WORK/Glimmerwork.ini")"
  sleep 1
  import -window root "$after"
  # The left edge of the window changed: the palette is there now.
  convert "$before" -crop 200x500+0+120 +repage "$WORK/left_before.png"
  convert "$after" -crop 200x500+0+120 +repage "$WORK/left_after.png"
  diff=$(compare -metric AE "$WORK/left_before.png" "$WORK/left_after.png" null: 2>&1 || true)
  ((${diff%% *} > 2000)) || fail "the left of the window did not change ($diff pixels)"
  log "preferences: the tools palette docked on the left ($diff pixels changed)"
}

# --- The scan companion.

step_scan() {
  # File > Twain > Scan an image (the File menu opened by its keys; three keys up from its
  # first entry wrap to the Twain submenu, whose first item scans) starts the scan
  # companion in its own window. Tab from Cancel, which holds its focus, to "Scan an
  # image..." and Space open its scanner dialog, whose Scan button (Enter) scans SANE's test
  # device of this run in colour at 100 dpi, as [Scanlink] of the settings file remembers.
  # The picture opens as a new untitled document of the device's size (its default page of
  # 80 x 100 mm at 100 dpi: 314 x 393 pixels) and, saved as PNG, keeps its resolution.
  local companion scanner size dpi
  # A picture handed to the running program, so that the File menu has an image.
  convert -size 120x80 "xc:$PICTURE_COLOUR" "$WORK/before_scan.png"
  (cd "$WORK" && HOME="$WORK" QT_QPA_PLATFORM=xcb timeout 30 "$PROGRAM" -localini before_scan.png) \
    >"$WORK/before_scan.log" 2>&1 || fail "the start handing over before_scan.png failed"
  poll 20 bash -c "xdotool getwindowname $WID | grep -q 'before_scan.png'" || fail "the program did not open before_scan.png"
  grep -q '^\[Scanlink\]' "$WORK/Glimmerwork.ini" ||
    printf '[Scanlink]\nDevice=test:0\nMode=Color\nResolution=100\n' >>"$WORK/Glimmerwork.ini"
  focus_main
  menu_key alt+f
  xdotool key Up Up Up
  sleep 0.3
  xdotool key Right
  sleep 0.3
  import -window root "$SHOTS/scan_menu.png"
  xdotool key Return
  companion=$(wait_window '^Scanlink$' 20)
  sleep 0.5
  import -window root "$SHOTS/scan_companion.png"
  xdotool windowfocus --sync "$companion" 2>/dev/null || true
  xdotool key Tab space
  scanner=$(wait_window '^(Scanner|Numériseur)$' 20)
  sleep 0.5
  import -window root "$SHOTS/scan_dialog.png"
  xdotool windowfocus --sync "$scanner" 2>/dev/null || true
  xdotool key Return
  wait_gone '^Scanlink$' 30
  poll 20 bash -c "! xdotool getwindowname $WID | grep -q 'before_scan.png'" ||
    fail "no new document after the scan: $(xdotool getwindowname "$WID")"
  sleep 0.5
  import -window root "$SHOTS/scan_done.png"
  log "scanned: $(xdotool getwindowname "$WID")"
  save_as_file "$WORK/scan.png"
  size=$(identify -format '%w %h' "$WORK/scan.png")
  [[ "$size" == "314 393" ]] || fail "the scan is $size, not the test device's 314 x 393"
  dpi=$(identify -units PixelsPerInch -format '%x' "$WORK/scan.png")
  [[ "$(printf '%.0f' "$dpi")" == 100 ]] || fail "the scan's resolution is $dpi dpi, not 100"
  log "scan: $size pixels at $dpi dpi"
  xdotool key ctrl+w
  poll 10 bash -c "! xdotool getwindowname $WID | grep -q 'scan.png'" || fail "scan.png is still open"
  focus_main
  xdotool key ctrl+w
  poll 10 bash -c "! xdotool getwindowname $WID | grep -q 'before_scan.png'" || fail "before_scan.png is still open"
}

# --- The plug-in bridge.

step_tandem() {
  # The filter plug-in that inverts colours (GW_E2E_PLUGIN) in the user's plug-ins folder,
  # where the bridge looks for plug-ins as the program does. On a picture of the picture's
  # colour, Filter > "Tandem..." (the last entries of the Filter menu are the bridge, the
  # 8BF submenu when the earlier step left its host library, and the plug-in submenu)
  # starts the bridge on the picture, in its window "Tandem (100%)" (the program's own box
  # that says what runs is named "Tandem" alone); there the keys choose the plug-in in its
  # list (Tab to the list, Space), Run and OK: the bridge shows the picture inverted, ends,
  # and the program's picture is inverted, and so it is saved.
  [[ -n "${GW_E2E_PLUGIN:-}" && -f "$GW_E2E_PLUGIN" ]] || fail "no fixture plug-in (GW_E2E_PLUGIN)"
  step_close
  local folder="$WORK/.local/share/Glimmerwork 11/Plugins_64" bridge px ups=2 i key before
  local inverted="#CC9933" area=$((120 * 80 * 9 / 10))
  mkdir -p "$folder"
  cp "$GW_E2E_PLUGIN" "$folder/"
  [[ -f "$folder/8bf_64.gwl" ]] && ups=3
  convert -size 120x80 "xc:$PICTURE_COLOUR" "$WORK/tandem.png"
  (cd "$WORK" && HOME="$WORK" QT_QPA_PLATFORM=xcb exec "$PROGRAM" -localini tandem.png) >"$WORK/program.log" 2>&1 &
  APP_PID=$!
  WID=$(wait_window '^Glimmerwork 11' 30)
  poll 20 bash -c "xdotool getwindowname $WID | grep -q 'tandem.png'" || fail "the program did not open tandem.png"
  poll 20 colour_box tandem_shown "$PICTURE_COLOUR" || fail "the picture tandem.png is not on the screen"
  # The inverted colour shows already in the explorer's thumbnails of earlier steps.
  before=$(colour_pixels tandem_before "$inverted")
  open_filter_menu
  for ((i = 0; i < ups; i++)); do
    xdotool key Up
    sleep 0.2
  done
  import -window root "$SHOTS/tandem_menu.png"
  xdotool key Return
  bridge=$(wait_window '^Tandem \([0-9]+%\)$' 30)
  xdotool windowactivate --sync "$bridge" 2>/dev/null || xdotool windowfocus --sync "$bridge" 2>/dev/null || true
  sleep 0.5
  import -window root "$SHOTS/tandem_bridge.png"
  for key in Tab Tab Tab Tab space Tab space; do
    xdotool key "$key"
    sleep 0.3
  done
  # In the bridge's window (the program's, held meanwhile, greys its thumbnails).
  bridge_inverted() { (($(colour_pixels "$1" "$inverted" "$bridge") >= area)); }
  poll 20 bridge_inverted tandem_bridge_run || fail "the bridge does not show the picture inverted"
  for key in Tab Tab space; do
    xdotool key "$key"
    sleep 0.3
  done
  wait_gone '^Tandem' 20
  shown_inverted() { (($(colour_pixels "$1" "$inverted") >= before + area)); }
  poll 20 shown_inverted tandem_done || fail "the program's picture did not come back inverted"
  save_as_file "$WORK/tandem_done.png"
  px=$(file_pixel "$WORK/tandem_done.png" 60 40)
  [[ "$px" == "204 153 51" ]] || fail "after the bridge the picture is $px, not the inverted colour"
  log "plug-in bridge: the picture came back inverted ($px)"
  focus_main
  xdotool key ctrl+w
  poll 10 bash -c "! xdotool getwindowname $WID | grep -q 'tandem_done.png'" || fail "tandem_done.png is still open"
}

# How many pixels of the screen (or of the window $3 on it) have the colour $2 (within
# 2 %), the screenshot kept as $1.
colour_pixels() {
  local shot="$SHOTS/$1.png" crop=() X Y WIDTH HEIGHT SCREEN WINDOW
  import -window root "$shot"
  if [[ -n "${3:-}" ]]; then
    eval "$(xdotool getwindowgeometry --shell "$3")"
    crop=(-crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage)
  fi
  convert "$shot" "${crop[@]}" -fuzz 2% -fill black +opaque "$2" -fill white -opaque "$2" \
    -format '%[fx:round(mean*w*h)]' info:
}

# --- Redo by Ctrl+Y.

# Starts the program on the picture $1 of $WORK in the folder $WORK, as step_start does,
# and waits until its window names it.
start_on() {
  (cd "$WORK" && HOME="$WORK" QT_QPA_PLATFORM=xcb exec "$PROGRAM" -localini "$1") >"$WORK/program.log" 2>&1 &
  APP_PID=$!
  WID=$(wait_window '^Glimmerwork 11' 30)
  poll 20 bash -c "xdotool getwindowname $WID | grep -q '$1'" || fail "the program did not open $1"
}

# The count of pixels of the colour $2 on the screen once it holds still (two screenshots
# alike), the screenshots named after $1.
still_count() {
  local previous=-1 now=-2 tries=40
  while ((tries-- > 0)); do
    now=$(colour_pixels "$1" "$2")
    ((now == previous)) && break
    previous=$now
    sleep 0.2
  done
  echo "$now"
}

step_redo_key() {
  # A picture made twice as wide by Image > Size; Ctrl+Z gives back the picture as it
  # came, Ctrl+Y (the other redo key beside Ctrl+Shift+Z) the resized one again.
  local original resized got=0
  convert -size "${PICTURE_W}x${PICTURE_H}" "xc:$PICTURE_COLOUR" "$WORK/redo.png"
  start_on redo.png
  original=$(still_count redo_original "$PICTURE_COLOUR")
  ((original >= PICTURE_W * PICTURE_H)) || fail "the picture redo.png is not on the screen ($original pixels)"
  resize_width $((2 * PICTURE_W))
  grown() { got=$(still_count redo_resized "$PICTURE_COLOUR"); ((got >= original + PICTURE_W * PICTURE_H)); }
  poll 10 grown || fail "the picture did not grow ($got pixels, $original before)"
  resized=$got
  focus_main
  xdotool key ctrl+z
  is() { got=$(colour_pixels "$1" "$PICTURE_COLOUR"); ((got == $2)); }
  poll 10 is redo_undone "$original" || fail "after Ctrl+Z the screen shows $got pixels of the picture, not $original"
  xdotool key ctrl+y
  poll 10 is redo_redone "$resized" || fail "after Ctrl+Y the screen shows $got pixels of the picture, not $resized"
  log "Ctrl+Y redid the resize: $original pixels of the picture, then $resized again"
  save_as_file "$WORK/redo_done.png"
  [[ "$(identify -format '%w' "$WORK/redo_done.png")" == $((2 * PICTURE_W)) ]] || fail "the saved picture is not the resized one"
  step_close
}

# --- Ctrl+V pastes as a layer.

step_paste_layer_key() {
  # Another program (xclip) puts a small PNG on the clipboard; Ctrl+V pastes it as a new
  # layer of the open picture, which then shows it whole; Ctrl+Z takes the layer away and
  # Ctrl+Y brings it back.
  local colour="#CC3366" w=40 h=30 got=0 dir="$WORK/paste_layer"
  mkdir -p "$dir"
  printf '[Params]\nSplashScreen=0\n' >"$dir/Glimmerwork.ini"
  convert -size 200x120 "xc:$PICTURE_COLOUR" "$dir/under_paste.png"
  (cd "$dir" && HOME="$WORK" QT_QPA_PLATFORM=xcb exec "$PROGRAM" -localini under_paste.png) \
    >"$WORK/program.log" 2>&1 &
  APP_PID=$!
  WID=$(wait_window '^Glimmerwork 11' 30)
  opened() { got=$(colour_pixels paste_opened "$PICTURE_COLOUR"); ((got >= 200 * 120)); }
  poll 20 opened || fail "the picture under_paste.png is not on the screen ($got pixels)"
  convert -size "${w}x${h}" "xc:$colour" "$WORK/layer_paste.png"
  xclip -selection clipboard -t image/png -i "$WORK/layer_paste.png"
  poll 10 bash -c "xclip -selection clipboard -t TARGETS -o | grep -qx image/png" || fail "xclip did not take the clipboard"
  sleep 0.5
  focus_main
  xdotool key ctrl+v
  shown() { got=$(colour_pixels "$1" "$colour"); ((got >= w * h)); }
  poll 10 shown layer_pasted || fail "after Ctrl+V the screen shows $got pixels of the pasted layer, less than $((w * h))"
  local pasted=$got
  xdotool key ctrl+z
  none() { got=$(colour_pixels layer_undone "$colour"); ((got == 0)); }
  poll 10 none || fail "after Ctrl+Z the screen still shows $got pixels of the pasted layer"
  xdotool key ctrl+y
  poll 10 shown layer_redone || fail "after Ctrl+Y the screen shows $got pixels of the pasted layer, less than $((w * h))"
  log "Ctrl+V pasted a layer of $pasted pixels of $colour; Ctrl+Z took it away, Ctrl+Y brought it back"
  # Closed without saving (Ctrl+W, then No to the save question), then the program.
  xdotool key ctrl+w
  sleep 0.5
  xdotool key alt+n
  poll 10 none || fail "the picture with the pasted layer is still shown after Ctrl+W and No ($got pixels)"
  step_close "$dir/Glimmerwork.ini"
}

# --- A dialog keeps to its image.

step_dialog_keeps_image() {
  # Two pictures side by side (their windows tiled), "first" of the picture's colour and
  # "second" orange; the brightness dialog opened on the first (a click on it makes it the
  # active one, Adjust > Brightness through the menu's keys), its bar raised by clicks.
  # Clicks on the second window (on its picture and on its title bar, 20 pixels above the
  # picture) leave the dialog on the first: its OK brightens the first, the second keeps
  # every pixel, and Ctrl+Z takes the first back.
  local dir="$WORK/two" second="#FF8800" first_n second_n dialog patch x y w h got
  mkdir -p "$dir"
  printf '[Params]\nMaximizeImgWin=0\nSplashScreen=0\n' >"$dir/Glimmerwork.ini"
  convert -size 120x80 "xc:$PICTURE_COLOUR" "$dir/first.png"
  convert -size 120x80 "xc:$second" "$dir/second.png"
  (cd "$dir" && HOME="$WORK" QT_QPA_PLATFORM=xcb exec "$PROGRAM" -localini first.png second.png) \
    >"$WORK/program.log" 2>&1 &
  APP_PID=$!
  WID=$(wait_window '^Glimmerwork 11' 30)
  poll 20 colour_box two_opened "$second" || fail "the picture second.png is not on the screen"
  focus_main
  # Window > Tile.
  menu_key alt+n
  xdotool key Down Return
  sleep 1
  first_n=$(still_count two_shown "$PICTURE_COLOUR")
  second_n=$(still_count two_shown "$second")
  ((first_n >= 120 * 80 && second_n >= 120 * 80)) || fail "the two pictures are not both on the screen ($first_n, $second_n)"
  import -window root "$SHOTS/two_shown.png"
  # The first picture made the active image by a click on it.
  patch=$(largest_patch "$SHOTS/two_shown.png" "$PICTURE_COLOUR") || fail "no patch of the first picture"
  read -r x y w h <<<"$patch"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
  sleep 0.3
  # Adjust (the menu left of Filter) > Brightness (its fourth entry).
  focus_main
  xdotool mousemove --window "$WID" 5 5
  menu_key alt+n
  xdotool key Left Left Left Left
  sleep 0.3
  xdotool key Down Down Down Return
  dialog=$(wait_window '^(Luminosité|Brightness)' 10)
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.3
  import -window root "$SHOTS/two_dialog.png"
  # Clicks on the second window: on its picture, then on its title bar.
  patch=$(largest_patch "$SHOTS/two_dialog.png" "$second") || fail "no patch of the second picture"
  read -r x y w h <<<"$patch"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
  sleep 0.3
  xdotool mousemove $((x + w / 2)) $((y - 20)) click 1
  sleep 0.5
  import -window root "$SHOTS/two_clicked.png"
  # Three clicks on the brightness bar (the dialog's first control, at its top) right of
  # its knob raise it three steps; Enter is OK.
  xdotool mousemove --window "$dialog" 260 41 click --repeat 3 --delay 300 1
  sleep 0.3
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key Return
  wait_gone '^(Luminosité|Brightness)'
  got=$(still_count two_done "$second")
  ((got == second_n)) || fail "the second picture changed: $got pixels of its colour, $second_n before"
  got=$(colour_pixels two_done "$PICTURE_COLOUR")
  ((got < first_n / 2)) || fail "the first picture was not brightened: $got pixels of its colour, $first_n before"
  log "the dialog kept to the first picture: $got pixels of its colour left, the second whole"
  focus_main
  xdotool key ctrl+z
  back() { got=$(colour_pixels two_undone "$PICTURE_COLOUR"); ((got == first_n)); }
  poll 10 back || fail "Ctrl+Z did not give back the first picture: $got pixels of its colour, $first_n before"
  got=$(colour_pixels two_undone "$second")
  ((got == second_n)) || fail "after Ctrl+Z the second picture shows $got pixels, $second_n before"
  step_close
}

# --- A plug-in that asks for a selection.

step_plugin_needs_selection() {
  # The filter plug-in that needs a selection (a fixture beside GW_E2E_PLUGIN), alone in a
  # user's plug-ins folder: the start writes nothing on its standard error; without a
  # selection the plug-in's item in Filter > plug-ins is greyed and the keys cannot run it;
  # once Ctrl+A selects the picture they do, and the picture turns to its complement.
  local plugin data="$WORK/selplug" inverted="#CC9933" got=0 i
  plugin="$(dirname "${GW_E2E_PLUGIN:-}")/FilterNeedsSelection.gwl"
  [[ -f "$plugin" ]] || fail "no fixture plug-in $plugin"
  mkdir -p "$data/Glimmerwork 11/Plugins_64"
  cp "$plugin" "$data/Glimmerwork 11/Plugins_64/"
  # A folder and settings of its own: the settings of the steps before (an explorer strip
  # showing their pictures) stay out of the colours counted here; no splash window under
  # the main window's name, and the image maximised so that the title names it.
  local dir="$WORK/needsel"
  mkdir -p "$dir"
  convert -size 120x80 "xc:$PICTURE_COLOUR" "$dir/needsel.png"
  printf '[Params]\nMaximizeImgWin=1\nSplashScreen=0\n' >"$dir/Glimmerwork.ini"
  (cd "$dir" && HOME="$WORK" XDG_DATA_HOME="$data" QT_QPA_PLATFORM=xcb exec "$PROGRAM" -localini needsel.png) \
    >"$WORK/program.log" 2>&1 &
  APP_PID=$!
  WID=$(wait_window '^Glimmerwork 11' 30)
  poll 30 bash -c "xdotool getwindowname $WID | grep -q 'needsel.png'" ||
    fail "the title does not name needsel.png: $(xdotool getwindowname "$WID")"
  poll 30 colour_box needsel_shown "$PICTURE_COLOUR" || fail "the picture needsel.png is not on the screen"
  # A normal start with a plug-in says nothing on its standard error.
  [[ ! -s "$WORK/program.log" ]] || fail "the start wrote: $(head -n 5 "$WORK/program.log")"
  run_from_menu() {
    # The Filter menu's last entry is the plug-in submenu; its first offered item runs.
    open_filter_menu
    xdotool key Up
    sleep 0.3
    xdotool key Right
    sleep 0.3
    import -window root "$SHOTS/$1.png"
    xdotool key Return
    sleep 1
    for i in 1 2 3; do
      xdotool key Escape
      sleep 0.1
    done
  }
  run_from_menu needsel_menu_greyed
  got=$(colour_pixels needsel_after_greyed "$inverted")
  ((got == 0)) || fail "without a selection the plug-in ran: $got pixels of the inverted colour"
  focus_main
  xdotool key ctrl+a
  sleep 0.5
  run_from_menu needsel_menu_offered
  inverted_shown() { got=$(colour_pixels needsel_after_offered "$inverted"); ((got >= 120 * 80)); }
  poll 10 inverted_shown || fail "with a selection the plug-in did not run: $got pixels of the inverted colour"
  log "the plug-in that needs a selection: greyed without one, run with one ($got pixels inverted)"
  save_as_file "$dir/needsel_done.png"
  step_close "$dir/Glimmerwork.ini"
}

# --- A new user's first run.

step_first_run_tandem() {
  # A start with no settings file at all (a home of its own, no -localini): Filter >
  # "Tandem..." (the last entries of the Filter menu are the bridge and, with no plug-in,
  # nothing below it) opens the bridge's window "Tandem", which needs the settings file.
  local home="$WORK/newuser" bridge
  mkdir -p "$home"
  convert -size 120x80 "xc:$PICTURE_COLOUR" "$home/first.png"
  (cd "$home" && exec env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=xcb "$PROGRAM" first.png) \
    >"$WORK/program.log" 2>&1 &
  APP_PID=$!
  WID=$(wait_window '^Glimmerwork 11' 30)
  poll 20 colour_box first_run_shown "$PICTURE_COLOUR" || fail "the picture first.png is not on the screen"
  # A first start shows its splash window under the same name for a while: the main
  # window is the one that stays.
  WID=$(xdotool search --onlyvisible --name '^Glimmerwork 11' | tail -n 1)
  [[ -z "$(find "$home" -name '*.ini' -print -quit)" ]] || fail "a settings file exists before the bridge starts"
  open_filter_menu
  xdotool key Up
  sleep 0.3
  import -window root "$SHOTS/first_run_menu.png"
  xdotool key Return
  bridge=$(wait_window '^Tandem \([0-9]+%\)$' 30)
  import -window root "$SHOTS/first_run_tandem.png"
  log "first run: the bridge's window '$(xdotool getwindowname "$bridge")' opened"
  # The bridge's Cancel button, at its bottom right corner, ends it.
  eval "$(xdotool getwindowgeometry --shell "$bridge")"
  xdotool mousemove --window "$bridge" $((WIDTH - 54)) $((HEIGHT - 43)) click 1
  wait_gone '^Tandem' 20
  [[ -n "$(find "$home" -name '*.ini' -print -quit)" ]] || fail "no settings file was written"
  log "first run: the settings file $(find "$home" -name '*.ini' -printf '%P ')"
  # File > Quit, as step_close does, with the settings of the user's own folder.
  focus_main
  menu_key alt+f
  xdotool key Up Return
  poll 20 bash -c "! kill -0 $APP_PID" || fail "the program did not end after File > Quit"
  wait "$APP_PID" || fail "the program ended with status $?"
  APP_PID=""
}

step_several_copies() {
  # With "RunMulti=1" in the settings each start runs on its own (the start-up reads the
  # settings before it looks for a running program): a second start opens its picture in a
  # window of its own while the first keeps its own; step_second_start shows the hand-over
  # without it.
  local dir="$WORK/several" first second second_pid
  mkdir -p "$dir"
  printf '[Params]\nRunMulti=1\nMaximizeImgWin=1\nSplashScreen=0\n' >"$dir/Glimmerwork.ini"
  convert -size 60x40 "xc:$PICTURE_COLOUR" "$dir/one.png"
  convert -size 60x40 "xc:#FF8800" "$dir/two.png"
  (cd "$dir" && HOME="$WORK" QT_QPA_PLATFORM=xcb exec "$PROGRAM" -localini one.png) >"$WORK/program.log" 2>&1 &
  APP_PID=$!
  first=$(wait_window 'one\.png' 30)
  (cd "$dir" && HOME="$WORK" QT_QPA_PLATFORM=xcb exec "$PROGRAM" -localini two.png) >"$WORK/second.log" 2>&1 &
  second_pid=$!
  second=$(wait_window 'two\.png' 30)
  [[ "$second" != "$first" ]] || fail "the second start's picture opened in the first program's window"
  kill -0 "$second_pid" || fail "the second start ended: $(tail -n 5 "$WORK/second.log")"
  [[ "$(xdotool getwindowname "$first")" != *two.png* ]] || fail "the first program took the second start's file"
  log "two programs: '$(xdotool getwindowname "$first")' and '$(xdotool getwindowname "$second")'"
  local first_pid=$APP_PID
  APP_PID=$second_pid WID=$second
  step_close "$dir/Glimmerwork.ini"
  APP_PID=$first_pid WID=$first
  step_close "$dir/Glimmerwork.ini"
}

# --- One road for every command.

# The side of the screen's largest patch of colour $2 in the shot $1: its left edge.
patch_left() {
  local patch
  patch=$(largest_patch "$SHOTS/$1.png" "$2") || return 1
  echo "${patch%% *}"
}

# True when, on a new shot $1, the picture's colour lies left of orange ($2 "left") or
# right of it ($2 "right").
blue_on() {
  local blue orange
  import -window root "$SHOTS/$1.png"
  blue=$(patch_left "$1" "$PICTURE_COLOUR") || return 1
  orange=$(patch_left "$1" "#FF8800") || return 1
  if [[ "$2" == left ]]; then ((blue < orange)); else ((blue > orange)); fi
}

step_one_road() {
  # A picture of the picture's colour on its left half and orange on its right, in a
  # program of its own, in English. Image > Transform > Flip horizontal > Background, an
  # item that opens its command on the one road, mirrors it. Image > Transparency mask...,
  # a dialog of the window's own on that road, opens under its English title; cancelled,
  # it leaves no step, so one Ctrl+Z gives back the picture as it came.
  local dir="$WORK/road" dialog
  mkdir -p "$dir"
  printf '[Params]\nMaximizeImgWin=1\nSplashScreen=0\n' >"$dir/Glimmerwork.ini"
  convert -size 80x100 "xc:$PICTURE_COLOUR" -size 80x100 "xc:#FF8800" +append "$dir/road.png"
  (cd "$dir" && HOME="$WORK" QT_QPA_PLATFORM=xcb exec "$PROGRAM" -localini road.png) >"$WORK/program.log" 2>&1 &
  APP_PID=$!
  WID=$(wait_window 'road\.png' 30)
  poll 20 blue_on road_opened left || fail "road.png is not shown with its colour on the left"
  focus_main
  menu_key alt+i
  menu_key Down Down Right
  menu_key Down Right
  xdotool key Return
  poll 10 blue_on road_flipped right || fail "Image > Transform > Flip horizontal > Background did not mirror the picture"
  log "flipped from the Image menu"
  # The Image menu opens on its first item; five up (the keys wrap around) is the mask.
  focus_main
  menu_key alt+i
  xdotool key Up Up Up Up Up
  sleep 0.3
  xdotool key Return
  dialog=$(titled_dialog '^(Masque de transparence|Transparency mask)' "Transparency mask")
  log "dialog '$(xdotool getwindowname "$dialog")'"
  import -window root "$SHOTS/road_mask.png"
  escape_dialog "$dialog" '^(Masque de transparence|Transparency mask)'
  focus_main
  xdotool key ctrl+z
  poll 10 blue_on road_undone left || fail "after the cancelled dialog, Ctrl+Z did not take the flip back"
  log "the cancelled dialog left no step: Ctrl+Z took the flip back"
  # Layer > New > Color..., on the same road, puts a white layer at half opacity over the
  # picture and shows its options under the English "New"; Ok keeps it, so the picture's
  # own colour is left only in the layers panel; Ctrl+Z takes the layer away again.
  local whole=$((80 * 100)) shown
  focus_main
  menu_key alt+l
  menu_key Right
  xdotool key Down Return
  dialog=$(titled_dialog '^(Nouveau calque|New)$' "New")
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key Return
  wait_gone '^(Nouveau calque|New)$'
  covered() { shown=$(colour_pixels road_layer "$PICTURE_COLOUR"); ((shown < whole)); }
  poll 10 covered || fail "after Layer > New > Color... and Ok, the picture shows uncovered ($shown pixels)"
  focus_main
  xdotool key ctrl+z
  uncovered() { shown=$(colour_pixels road_layer_undone "$PICTURE_COLOUR"); ((shown >= whole)); }
  poll 10 uncovered || fail "Ctrl+Z did not take the colour layer away ($shown pixels)"
  log "a colour layer made from the Layer menu, then taken away by Ctrl+Z"
  step_close "$dir/Glimmerwork.ini"
}

# --- Closing leaves the window in front active.

# True when the main window's title names the picture $1.
title_names() { xdotool getwindowname "$WID" | grep -q "\\[$1\\]"; }

step_close_front() {
  # Four pictures of four colours, opened maximised in that order; the Window menu brings
  # the second, then the first to the front (its entries end the menu: Up from the first
  # item wraps round to the last picture's). Ctrl+W closes the active picture: after each
  # close the window then in front is the active one, so the next Ctrl+W closes it (its
  # colour leaves the screen) and no window behind it.
  local dir="$WORK/front" got=0
  local -A colour=([a]="$PICTURE_COLOUR" [b]="#FF8800" [c]="#22AA22" [d]="#CC2222")
  mkdir -p "$dir"
  printf '[Params]\nMaximizeImgWin=1\nSplashScreen=0\n' >"$dir/Glimmerwork.ini"
  for n in a b c d; do convert -size 120x80 "xc:${colour[$n]}" "$dir/$n.png"; done
  (cd "$dir" && HOME="$WORK" QT_QPA_PLATFORM=xcb exec "$PROGRAM" -localini a.png b.png c.png d.png) \
    >"$WORK/program.log" 2>&1 &
  APP_PID=$!
  WID=$(wait_window '^Glimmerwork 11' 30)
  poll 30 title_names d.png || fail "the last picture opened is not in front: $(xdotool getwindowname "$WID")"
  front() {
    focus_main
    menu_key alt+n
    # shellcheck disable=SC2046
    xdotool key $(printf 'Up %.0s' $(seq "$1")) Return
    poll 10 title_names "$2" || fail "the Window menu did not bring $2 to the front: $(xdotool getwindowname "$WID")"
  }
  front 3 b.png
  front 4 a.png
  gone() {
    got=$(colour_pixels "front_$1_closed" "${colour[$1]}")
    ((got < 50))
  }
  closes() {
    focus_main
    xdotool key ctrl+w
    poll 5 gone "$1" || fail "Ctrl+W did not close $1.png, the window in front ($got pixels of it left)"
    log "$1.png, the window in front, closed"
  }
  # Back to front the windows are c, d, b, a.
  closes a
  closes b
  closes d
  closes c
  step_close "$dir/Glimmerwork.ini"
}

# --- A cancelled dialog keeps the redo steps.

step_cancel_keeps_redo() {
  # Two steps (the picture made twice, then three times as wide by Image > Size), the
  # second undone by Ctrl+Z; Filter > Visual effects > Gaussian blur... opened by the
  # menu's keys and closed by Escape at once: Ctrl+Y still redoes the second step, so the
  # screen shows the picture three times as wide again, and so it is saved.
  local dir="$WORK/cancelredo" original twice thrice got=0 dialog
  mkdir -p "$dir"
  printf '[Params]\nMaximizeImgWin=1\nSplashScreen=0\n' >"$dir/Glimmerwork.ini"
  convert -size "${PICTURE_W}x${PICTURE_H}" "xc:$PICTURE_COLOUR" "$dir/cancelredo.png"
  (cd "$dir" && HOME="$WORK" QT_QPA_PLATFORM=xcb exec "$PROGRAM" -localini cancelredo.png) >"$WORK/program.log" 2>&1 &
  APP_PID=$!
  WID=$(wait_window 'cancelredo\.png' 30)
  original=$(still_count cancelredo_original "$PICTURE_COLOUR")
  ((original >= PICTURE_W * PICTURE_H)) || fail "the picture cancelredo.png is not on the screen ($original pixels)"
  wider_than() { got=$(still_count "$1" "$PICTURE_COLOUR"); ((got >= $2 + PICTURE_W * PICTURE_H)); }
  resize_width $((2 * PICTURE_W)) from_file
  poll 10 wider_than cancelredo_twice "$original" || fail "the picture did not grow ($got pixels, $original before)"
  twice=$got
  resize_width $((3 * PICTURE_W)) from_file
  poll 10 wider_than cancelredo_thrice "$twice" || fail "the picture did not grow again ($got pixels, $twice before)"
  thrice=$got
  focus_main
  xdotool key ctrl+z
  is() { got=$(colour_pixels "$1" "$PICTURE_COLOUR"); ((got == $2)); }
  poll 10 is cancelredo_undone "$twice" || fail "after Ctrl+Z the screen shows $got pixels of the picture, not $twice"
  # Filter > Visual effects (its tenth entry, after the frame submenu, which a picture of
  # one layer offers) > Gaussian blur..., its first entry.
  open_filter_menu
  xdotool key Down Down Down Down Down Down Down Down Down
  sleep 0.3
  import -window root "$SHOTS/cancelredo_filter_menu.png"
  menu_key Right
  import -window root "$SHOTS/cancelredo_effects_menu.png"
  xdotool key Return
  dialog=$(wait_window '^(Flou gaussien|Gaussian blur)' 10)
  log "dialog '$(xdotool getwindowname "$dialog")'"
  sleep 0.3
  import -window root "$SHOTS/cancelredo_dialog.png"
  escape_dialog "$dialog" '^(Flou gaussien|Gaussian blur)'
  poll 10 is cancelredo_cancelled "$twice" || fail "after Escape the screen shows $got pixels of the picture, not $twice"
  focus_main
  xdotool key ctrl+y
  poll 10 is cancelredo_redone "$thrice" ||
    fail "after the cancelled dialog Ctrl+Y shows $got pixels of the picture, not the $thrice of the redone step"
  log "the cancelled dialog kept the redo step: Ctrl+Y showed $thrice pixels of the picture again"
  save_as_file "$dir/cancelredo_done.png"
  [[ "$(identify -format '%w' "$dir/cancelredo_done.png")" == $((3 * PICTURE_W)) ]] ||
    fail "the saved picture is not the one three times as wide"
  step_close "$dir/Glimmerwork.ini"
}

# --- The mouse, then the keys.

# A picture of the picture's colour with a green square, in a program of its own; where
# the picture and the toolbar's Copy button are on the screen.
MK_DIR=""
MK_PID=""
MK_X=0 MK_Y=0
COPY_X=0 COPY_Y=0
MK_W=240 MK_H=160
MK_GREEN="#22AA44"

# The clipboard holds a PNG now.
clipboard_png() { xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx 'image/png'; }
# Another program takes the clipboard with a text.
clipboard_text() {
  printf 'text' | xclip -selection clipboard -i
  poll 5 bash -c "! xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx image/png" ||
    fail "xclip could not put a text on the clipboard"
}
# The size of the PNG on the clipboard, "WxH".
clipboard_size() {
  xclip -selection clipboard -t image/png -o >"$WORK/mk_clip.png" 2>/dev/null && identify -format '%wx%h' "$WORK/mk_clip.png"
}

# The main window's top rows (menu bar and toolbars) in the shot $1; their left top corner
# on the screen in TOP_X, TOP_Y.
toolbar_shot() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  TOP_X=$X TOP_Y=$Y
  import -window root "$WORK/mk_screen.png"
  convert "$WORK/mk_screen.png" -crop "${WIDTH}x150+${X}+${Y}" +repage "$1"
}

mk_start() {
  [[ -n "$MK_PID" ]] && kill -0 "$MK_PID" 2>/dev/null && return 0
  MK_DIR="$WORK/mousekeys"
  mkdir -p "$MK_DIR"
  printf '[Params]\nMaximizeImgWin=1\nSplashScreen=0\n' >"$MK_DIR/Glimmerwork.ini"
  convert -size "${MK_W}x${MK_H}" "xc:$PICTURE_COLOUR" -fill "$MK_GREEN" -draw "rectangle 150,50 209,109" "$MK_DIR/mk.png"
  (cd "$MK_DIR" && HOME="$WORK" QT_QPA_PLATFORM=xcb exec "$PROGRAM" -localini mk.png) >"$WORK/program.log" 2>&1 &
  APP_PID=$!
  MK_PID=$APP_PID
  WID=$(wait_window 'mk\.png' 30)
  local patch w h
  found() { import -window root "$SHOTS/mk_opened.png" && patch=$(largest_patch "$SHOTS/mk_opened.png" "$PICTURE_COLOUR") && [[ "${patch#* * }" == "$MK_W $MK_H" ]]; }
  poll 20 found || fail "mk.png is not shown at 100 % (largest patch: ${patch:-none})"
  read -r MK_X MK_Y w h <<<"$patch"
  log "mk.png shown at $MK_X,$MK_Y"
  # The Copy button stands just left of the two paste buttons, the only ones that change
  # when a picture comes onto the clipboard: their place is where two shots differ.
  focus_main
  clipboard_text
  sleep 0.5
  toolbar_shot "$WORK/mk_bar_text.png"
  convert -size 8x8 xc:red "$WORK/mk_red.png"
  xclip -selection clipboard -t image/png -i "$WORK/mk_red.png"
  poll 5 clipboard_png || fail "xclip could not put a picture on the clipboard"
  local box="" bw bh bx by
  changed() {
    toolbar_shot "$WORK/mk_bar_png.png"
    box=$(convert "$WORK/mk_bar_text.png" "$WORK/mk_bar_png.png" -compose difference -composite -threshold 0 -format '%@' info:)
    [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] && ((BASH_REMATCH[1] > 8 && BASH_REMATCH[1] < 200))
  }
  poll 10 changed || fail "the paste buttons did not change with the clipboard (changed: '$box')"
  bw=${BASH_REMATCH[1]} bh=${BASH_REMATCH[2]} bx=${BASH_REMATCH[3]} by=${BASH_REMATCH[4]}
  COPY_X=$((TOP_X + bx - bw / 4)) COPY_Y=$((TOP_Y + by + bh / 2))
  log "the paste buttons at $((TOP_X + bx)),$((TOP_Y + by)) (${bw}x${bh}): Copy at $COPY_X,$COPY_Y"
  clipboard_text
}

# A drag with the left button through the points "x,y" given (picture pixels).
mk_drag() {
  local first=$1 p
  shift
  xdotool mousemove $((MK_X + ${first%,*})) $((MK_Y + ${first#*,}))
  sleep 0.2
  xdotool mousedown 1
  for p in "$@"; do
    sleep 0.1
    xdotool mousemove $((MK_X + ${p%,*})) $((MK_Y + ${p#*,}))
  done
  sleep 0.2
  xdotool mouseup 1
  sleep 0.3
}
mk_click() {
  xdotool mousemove $((MK_X + $1)) $((MK_Y + $2))
  sleep 0.2
  xdotool click 1
  sleep 0.3
}
# A tool chosen by its letter, typed over the picture.
mk_tool() {
  xdotool mousemove $((MK_X + 5)) $((MK_Y + 5))
  xdotool key "$1"
  sleep 0.2
}

# The mouse action $2 (a command with its arguments, $1 its name), then with no menu opened
# and nothing else done: Ctrl+C copies ($3, when given, the size of what it copies); Ctrl+A
# then Ctrl+C copies the whole picture. The same action again, then the toolbar's Copy
# copies. Esc hides the selection after each. The clipboard is taken by another program
# before the action only: a change of the clipboard makes the program look at its menus
# again, which would hide what the action left.
mk_keys_work() {
  local what=$1 action=$2 expected=${3:-} size
  clipboard_text
  $action
  xdotool key ctrl+c
  poll 5 clipboard_png || fail "after $what, Ctrl+C left the clipboard as it was"
  size=$(clipboard_size)
  [[ -z "$expected" || "$size" == "$expected" ]] || fail "after $what, Ctrl+C copied $size, not $expected"
  xdotool key ctrl+a
  sleep 0.3
  xdotool key ctrl+c
  same_size() { size=$(clipboard_size) && [[ "$size" == "${MK_W}x${MK_H}" ]]; }
  poll 5 same_size || fail "after $what, Ctrl+A then Ctrl+C copied ${size:-nothing}, not the whole picture"
  mk_escape
  clipboard_text
  $action
  xdotool mousemove "$COPY_X" "$COPY_Y"
  sleep 0.2
  xdotool click 1
  poll 5 clipboard_png || fail "after $what, the toolbar's Copy left the clipboard as it was"
  mk_escape
  log "after $what: Ctrl+C${expected:+ ($expected)}, Ctrl+A and the toolbar's Copy act"
}
mk_escape() {
  xdotool mousemove $((MK_X + 5)) $((MK_Y + 5))
  xdotool key Escape
  sleep 0.3
}
mk_rectangle() { mk_drag 20,20 60,40 100,60 120,80; }
mk_lasso() { mk_drag 20,20 90,25 100,90 30,100 22,30; }
mk_wand() { mk_click 170 70; }
mk_brush() { mk_drag 20,120 60,130 100,140; }
mk_hand() { mk_drag 100,100 120,110 140,120; }

step_mouse_keys_selection() {
  # A rectangle and a lasso drawn with the mouse on the picture, the magic wand on the
  # green square, a brush stroke and a drag with the hand.
  mk_start
  mk_tool a
  mk_keys_work "a rectangle selection" mk_rectangle 100x60
  mk_tool i
  mk_keys_work "a lasso" mk_lasso
  mk_tool l
  mk_keys_work "a magic-wand click" mk_wand 60x60
  mk_tool p
  mk_keys_work "a brush stroke" mk_brush
  mk_tool u
  mk_keys_work "a drag with the hand" mk_hand
}

# Pixels of the picture's colour inside the picture on a new shot $1.
mk_blue() {
  import -window root "$SHOTS/$1.png"
  colour_in_rect "$SHOTS/$1.png" "$PICTURE_COLOUR" "$MK_X $MK_Y $MK_W $MK_H"
}

step_mouse_keys_line() {
  # A line drawn with the mouse, then Ctrl+Z with no menu opened: the line goes.
  mk_start
  local before after now=0
  before=$(mk_blue mk_line_before)
  mk_tool m
  mk_drag 10,140 60,145 120,150
  drawn() { after=$(mk_blue mk_line_drawn); ((after < before)); }
  poll 10 drawn || fail "the line tool drew nothing ($after pixels of the picture, $before before)"
  xdotool key ctrl+z
  undone() { now=$(mk_blue mk_line_undone); ((now == before)); }
  poll 5 undone || fail "after a line, Ctrl+Z did not take it back ($now pixels of the picture, $before before it)"
  log "a line took $((before - after)) pixels of the picture; Ctrl+Z gave them back"
  mk_keys_work "a line" mk_line
}
mk_line() { mk_drag 10,140 60,145 120,150; }

# The picture as it opens, in a program of its own: the one the earlier steps used is closed.
mk_restart() {
  if [[ -n "$MK_PID" ]] && kill -0 "$MK_PID" 2>/dev/null; then
    kill "$MK_PID" 2>/dev/null || true
    wait "$MK_PID" 2>/dev/null || true
  fi
  MK_PID=""
  APP_PID=""
  mk_start
}

step_mouse_keys_deform() {
  # Ctrl+A, then the selection's popup > Transformation > Distortion: a box with handles
  # over a new layer of the selected pixels. While it is open, Ctrl+Z answers as the
  # toolbar's Undo does, with the warning that the box must be closed first (Esc then
  # closes the box). A handle dragged with the mouse and Enter apply a change; then the
  # keys act again. The box is tried on the picture as it opens, in a program of its own.
  mk_restart
  mk_tool a
  mk_open_box
  xdotool key ctrl+z
  # The program's message box, titled with the program's name as its main window is.
  message_box() { xdotool search --onlyvisible --name '^Glimmerwork' 2>/dev/null | grep -vx "$WID" | head -n 1 | grep .; }
  no_message_box() { ! message_box; }
  poll 10 message_box || fail "Ctrl+Z in the distortion box showed no message"
  local warning
  warning=$(message_box)
  import -window root "$SHOTS/mk_box_warning.png"
  log "Ctrl+Z in the distortion box: a message box '$(xdotool getwindowname "$warning")'"
  # Its Ok button, at the bottom right (there is no window manager to give it the keys).
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$warning")"
  xdotool mousemove $((X + WIDTH - 55)) $((Y + HEIGHT - 22)) click 1
  poll 10 no_message_box || fail "the message box did not close"
  mk_escape
  mk_keys_work "a handle of the distortion box and Enter" mk_box_handle
}
mk_open_box() {
  xdotool mousemove $((MK_X + 60)) $((MK_Y + 60))
  xdotool key ctrl+a
  sleep 0.3
  xdotool click 3
  sleep 0.5
  xdotool key Up Up Up Right
  sleep 0.3
  xdotool key Down Down Down Down Down Return
  sleep 0.5
}
# The box opened, its bottom right handle dragged in by 40 and 20 pixels, then Enter.
mk_box_handle() {
  mk_open_box
  mk_drag $((MK_W - 1)),$((MK_H - 1)) $((MK_W - 20)),$((MK_H - 10)) $((MK_W - 40)),$((MK_H - 20))
  xdotool key Return
  sleep 0.5
}

step_layer_drags() {
  # The green square and a margin of the picture around it selected with the mouse,
  # copied and pasted with the keys: a layer of them at their own place, the layer tool
  # chosen. The layer dragged twice with the mouse: the two moves are one step, so one
  # Ctrl+Z puts it back where it was pasted and the picture shows as it came. In a
  # program of its own, on the picture as it opens.
  mk_restart
  # The green square's own place on a new shot $1: 3600 pixels of green while it shows there
  # whole (the layer's outline, drawn around the layer, stays outside it).
  ld_green() {
    import -window root "$SHOTS/$1.png"
    colour_in_rect "$SHOTS/$1.png" "$MK_GREEN" "$((MK_X + 150)) $((MK_Y + 50)) 60 60"
  }
  local before after=0 now=0
  before=$(ld_green ld_before)
  ((before == 3600)) || fail "the green square does not show whole ($before pixels)"
  mk_tool a
  mk_drag 140,40 180,80 220,120
  xdotool key ctrl+c
  poll 5 clipboard_png || fail "Ctrl+C after a rectangle drawn with the mouse copied nothing"
  xdotool key ctrl+v
  sleep 0.5
  mk_drag 180,80 200,80 220,80
  mk_drag 220,80 220,100 220,110
  moved() { after=$(ld_green ld_moved); ((after < before)); }
  poll 10 moved || fail "the pasted layer did not move with the mouse ($after green pixels at the square's place)"
  xdotool key ctrl+z
  back() { now=$(ld_green ld_undone); ((now == before)); }
  poll 5 back || fail "one Ctrl+Z after two drags of the layer did not put it back ($now green pixels at the square's place)"
  log "a pasted layer dragged twice covered $((before - after)) pixels of the square; one Ctrl+Z put it back"
}

STEPS=(step_display step_start step_picture_shown step_zoom_in step_image_size step_undo_redo step_save_as step_tile step_clipboard_copy step_clipboard_paste step_help_guide step_save_other_format step_close
       step_reopen step_save_shortcut step_close step_english step_second_start step_help_while_running step_text_layer_edit
       step_palette_back step_print_pdf step_selection_transform step_vector_path step_gradient_fill step_perspective step_drop_shadow step_history step_batch step_explorer step_8bf step_plugin step_preferences step_scan step_tandem step_close)
STEPS+=(step_redo_key step_dialog_keeps_image step_plugin_needs_selection step_first_run_tandem)
STEPS+=(step_several_copies step_one_road)
STEPS+=(step_close_front)
STEPS+=(step_cancel_keeps_redo)
STEPS+=(step_paste_layer_key)
STEPS+=(step_mouse_keys_selection step_mouse_keys_line step_mouse_keys_deform)
STEPS+=(step_layer_drags)
# GW_E2E_STEPS="step_display step_redo_key ..." runs only the steps named, in that order
# (a later step that starts its own program needs only step_display before it).
if [[ -n "${GW_E2E_STEPS:-}" ]]; then
  read -r -a STEPS <<<"$GW_E2E_STEPS"
fi
for step in "${STEPS[@]}"; do
  log "-- $step"
  "$step"
done
log "passed"

#!/usr/bin/env bash
# Takes away an installation made with `cmake --install <build> --prefix <prefix>`: every
# file that the installation's manifest (<build>/install_manifest.txt, which that command
# writes) lists, then the program's own folders left empty (lib/glimmerwork,
# share/glimmerwork), then it refreshes the prefix's MIME, desktop and icon caches again, as
# the installation did, so that the desktop no longer types the program's files. The
# prefix is the one the manifest's program lies in; nothing outside it is touched.
#   bash scripts/uninstall.sh            the last installation from build/run
#   bash scripts/uninstall.sh <build>    the last installation from that build folder
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD=${1:-$ROOT/build/run}
MANIFEST=$BUILD/install_manifest.txt
[[ -f "$MANIFEST" ]] || { echo "uninstall: no $MANIFEST: nothing was installed from $BUILD" >&2; exit 1; }
PROGRAM=$(grep -m 1 '/bin/Glimmerwork$' "$MANIFEST") || { echo "uninstall: $MANIFEST names no program" >&2; exit 1; }
PREFIX=$(dirname "$(dirname "$PROGRAM")")
[[ -n "$PREFIX" && "$PREFIX" != / ]] || { echo "uninstall: no prefix in $MANIFEST" >&2; exit 1; }

removed=0
while IFS= read -r file || [[ -n "$file" ]]; do
  [[ -n "$file" ]] || continue
  case $file in
    "$PREFIX"/*) ;;
    *) echo "uninstall: $file lies outside $PREFIX: left as it is" >&2; continue ;;
  esac
  if [[ -e "$file" || -L "$file" ]]; then
    rm -f -- "$file"
    removed=$((removed + 1))
  fi
  # The program's own folders, once empty; the prefix's shared ones stay.
  dir=$(dirname "$file")
  while [[ "$dir" == "$PREFIX"/* && "${dir#"$PREFIX"/}" == *glimmerwork* ]]; do
    rmdir -- "$dir" 2>/dev/null || break
    dir=$(dirname "$dir")
  done
done <"$MANIFEST"

env -u DESTDIR cmake -DCMAKE_INSTALL_PREFIX="$PREFIX" -P "$ROOT/cmake/RefreshDesktopCaches.cmake"
echo "uninstall: $removed files removed from $PREFIX"

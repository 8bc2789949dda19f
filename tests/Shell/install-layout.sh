#!/usr/bin/env bash
# Installs into a scratch prefix and checks that a desktop finds the program: the binary on the path, the desktop
# entry that opens dropped files with it, and its icon in the theme.
# Usage: install-layout.sh BUILD_FOLDER SCRATCH_FOLDER
set -euo pipefail
build=${1:?usage: install-layout.sh BUILD SCRATCH}
prefix=${2:?usage: install-layout.sh BUILD SCRATCH}/install-layout
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
status=0
for file in bin/tarrowin share/applications/org.tarrowin.Tarrowin.desktop share/icons/hicolor/scalable/apps/tarrowin.svg; do
  [ -f "$prefix/$file" ] || { echo "missing: $file"; status=1; }
done
[ -x "$prefix/bin/tarrowin" ] || { echo "the binary is not executable"; status=1; }
entry=$prefix/share/applications/org.tarrowin.Tarrowin.desktop
grep -qx 'Exec=tarrowin %F' "$entry" || { echo "the entry does not hand the program its files"; status=1; }
grep -qx 'Icon=tarrowin' "$entry" || { echo "the entry names another icon"; status=1; }
grep -q '^MimeType=.' "$entry" || { echo "the entry offers itself for no file type"; status=1; }
exit $status

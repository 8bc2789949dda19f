#!/usr/bin/env bash
# Fails when a source includes a header of a layer above its own. Layers, lowest first:
#   Components, Platform, the models, the file-system layer (Utilities Formatters), the engines, the shell, the
#   windows. The models are plain values that the file-system layer reads into, so they reach no further up
#   than Platform.
set -u
src=${1:?usage: check-layering.sh SRC}
cd "$src" || exit 2

layer_of() {
  case "$1" in
    Components/*) echo 0 ;;
    Platform/*) echo 1 ;;
    Models/*) echo 2 ;;
    Utilities/*|Formatters/*) echo 3 ;;
    FindWindow/Search/*|Common/Renaming/*) echo 4 ;;
    InfoWindow/*|ListWindow/*|Common/*|FindWindow/*) echo 6 ;;
    main.cpp) echo 7 ;;
    *) echo 5 ;;
  esac
}

status=0
while IFS= read -r file; do
  own=$(layer_of "$file")
  while IFS= read -r included; do
    [ -f "$included" ] || continue
    theirs=$(layer_of "$included")
    if [ "$theirs" -gt "$own" ]; then
      echo "$file includes $included from a layer above its own"
      status=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -type f \( -name '*.cpp' -o -name '*.h' \) | sed 's|^\./||')
exit $status

#!/usr/bin/env bash
# Starts Tarrowin with a file, as the desktop does when a file is dropped on its launcher, while a key is held on
# a headless X server, and checks that the full log shows the drop action that key chooses.
# Usage: held-key-drop-launch.sh TARROWIN SCRATCH_FOLDER
set -euo pipefail
app=${1:?usage: held-key-drop-launch.sh TARROWIN SCRATCH}
scratch=${2:?usage: held-key-drop-launch.sh TARROWIN SCRATCH}
source "$(dirname "$0")/../Support/x-session.sh"
require_tools Xvfb xdotool

mkdir -p "$scratch"
work=$(mktemp -d "$scratch/held-key-drop-launch.XXXXXX")
isolate_home
dropped=$work/dropped.txt
: >"$dropped"
start_xvfb 91 140

status=0
# L alone chooses a new list.
launch_holding "$app" "$dropped" l "found default drop key setting: list" \
  "final action [list] with paths [$dropped]" "drop launch detected. action=list" || status=1
# Ctrl is the command key: alone it chooses to ask, which only says it is unsupported.
launch_holding "$app" "$dropped" Control_L "keyboard state: DropKeys(characters: nil, modifiers: 1)" \
  "found default drop key setting: ask" "unsupported drop action: ask" || status=1
exit $status

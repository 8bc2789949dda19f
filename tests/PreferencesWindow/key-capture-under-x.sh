#!/usr/bin/env bash
# On a headless X server: the Preferences window's key-capture sheet reads the keys xdotool presses, Move is bound
# to option and X and saved, and then a drop with Alt and X held starts a move.
# Usage: key-capture-under-x.sh TARROWIN SHELL_TESTS SCRATCH_FOLDER [SCREENSHOT_FOLDER]
set -euo pipefail
app=${1:?usage: key-capture-under-x.sh TARROWIN SHELL_TESTS SCRATCH [SCREENSHOTS]}
tests=${2:?usage: key-capture-under-x.sh TARROWIN SHELL_TESTS SCRATCH [SCREENSHOTS]}
scratch=${3:?usage: key-capture-under-x.sh TARROWIN SHELL_TESTS SCRATCH [SCREENSHOTS]}
screenshots=${4:-}
source "$(dirname "$0")/../Support/x-session.sh"
require_tools Xvfb xdotool

mkdir -p "$scratch"
work=$(cd "$(mktemp -d "$scratch/key-capture-under-x.XXXXXX")" && pwd)
isolate_home
dropped=$work/dropped.txt
: >"$dropped"
start_xvfb 141 190

if ! TARROWIN_X11_SETTINGS=$settings_file TARROWIN_X11_SCREENSHOTS=$screenshots \
    "$tests" --gtest_filter='KeyCaptureUnderX11.*' >"$work/shell_tests.out" 2>&1 ||
   grep -q '\[  SKIPPED \]' "$work/shell_tests.out"; then
  cat "$work/shell_tests.out"
  exit 1
fi

launch_holding "$app" "$dropped" "alt x" "keyboard state: DropKeys(characters: \"x\", modifiers: 2)" \
  "final action [move] with paths [$dropped]" "drop launch detected. action=move"

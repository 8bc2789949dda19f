#!/usr/bin/env bash
# Starts Tarrowin with a file, as the desktop does when a file is dropped on its launcher, while a key is held on
# a headless X server, and checks that the full log shows the drop action that key chooses.
# Usage: held-key-drop-launch.sh TARROWIN SCRATCH_FOLDER
set -euo pipefail
app=${1:?usage: held-key-drop-launch.sh TARROWIN SCRATCH}
scratch=${2:?usage: held-key-drop-launch.sh TARROWIN SCRATCH}

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed"
    exit 77
  fi
done

mkdir -p "$scratch"
work=$(mktemp -d "$scratch/held-key-drop-launch.XXXXXX")
export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export XDG_STATE_HOME=$HOME/.local/state XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf '[General]\ndebugLogs=true\n' >"$XDG_CONFIG_HOME/org.tarrowin.Tarrowin.ini"
dropped=$work/dropped.txt
: >"$dropped"

display=
for number in $(seq 91 140); do
  if [ ! -e "/tmp/.X11-unix/X$number" ] && [ ! -e "/tmp/.X$number-lock" ]; then
    display=:$number
    break
  fi
done
[ -n "$display" ] || { echo "no free X display number"; exit 1; }

xvfb_pid= app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT

# Without -noreset the server resets when its last client leaves, and the held key with it.
Xvfb "$display" -noreset -nolisten tcp -screen 0 1024x768x24 >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
for _ in $(seq 1 100); do
  xdotool getmouselocation >/dev/null 2>&1 && break
  sleep 0.1
done

log_folder=$XDG_DATA_HOME/org.tarrowin.Tarrowin/logs/full

# Starts the application with the file while KEY is held, as while dropping, and checks the full log for each
# of the lines that follow.
launch_holding() {
  local key=$1
  shift
  rm -rf "$log_folder"
  xdotool keydown "$key"
  "$app" "$dropped" >"$work/tarrowin.out" 2>&1 &
  app_pid=$!
  # The log reaches its file when the application quits: let it show its first window, then end it.
  for _ in $(seq 1 100); do
    xdotool search --onlyvisible --pid "$app_pid" >/dev/null 2>&1 && break
    sleep 0.1
  done
  kill -TERM "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=
  xdotool keyup "$key"

  local failed=0
  for expected in "$@"; do
    if ! grep -rqsF "$expected" "$log_folder"; then
      echo "holding $key, the full log lacks: $expected"
      failed=1
    fi
  done
  if [ "$failed" != 0 ]; then
    echo "--- full log"; cat "$log_folder"/*/* "$log_folder"/* 2>/dev/null || true
    echo "--- output"; cat "$work/tarrowin.out"
  fi
  return $failed
}

status=0
# L alone chooses a new list.
launch_holding l "found default drop key setting: list" "final action [list] with paths [$dropped]" \
  "drop launch detected. action=list" || status=1
# Ctrl is the command key: alone it chooses to ask, which only says it is unsupported.
launch_holding Control_L "keyboard state: DropKeys(characters: nil, modifiers: 1)" \
  "found default drop key setting: ask" "unsupported drop action: ask" || status=1
exit $status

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

# L alone chooses a new list; held while the application starts, as while dropping.
xdotool keydown l
"$app" "$dropped" >"$work/tarrowin.out" 2>&1 &
app_pid=$!

log_folder=$XDG_DATA_HOME/org.tarrowin.Tarrowin/logs/full
expected_choice="found default drop key setting: list"
expected_launch="final action [list] with paths [$dropped]"
# The log reaches its file when the application quits: let it show its first window, then end it.
for _ in $(seq 1 100); do
  xdotool search --onlyvisible --pid "$app_pid" >/dev/null 2>&1 && break
  sleep 0.1
done
kill -TERM "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=
xdotool keyup l

status=0
for expected in "$expected_choice" "$expected_launch" "drop launch detected. action=list"; do
  if ! grep -rqsF "$expected" "$log_folder"; then
    echo "the full log lacks: $expected"
    status=1
  fi
done
if [ "$status" != 0 ]; then
  echo "--- full log"; cat "$log_folder"/* 2>/dev/null || true
  echo "--- output"; cat "$work/tarrowin.out"
fi
exit $status

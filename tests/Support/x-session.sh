# Sourced by the tests that need a headless X server: an isolated home, Xvfb on a free display, and drop launches
# of Tarrowin while keys are held.

# Exits with 77 (skipped) when a tool is missing.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$tool is not installed"
      exit 77
    fi
  done
}

# Points HOME and the XDG folders into the folder $work, with the full debug log on.
isolate_home() {
  export HOME=$work/home
  export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
  export XDG_STATE_HOME=$HOME/.local/state XDG_RUNTIME_DIR=$work/runtime
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  settings_file=$XDG_CONFIG_HOME/org.tarrowin.Tarrowin.ini
  printf '[General]\ndebugLogs=true\n' >"$settings_file"
  log_folder=$XDG_DATA_HOME/org.tarrowin.Tarrowin/logs/full
}

xvfb_pid= app_pid=
stop_x_session() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}

# Starts Xvfb on the first free display from FIRST to LAST, for Qt's X11 platform.
start_xvfb() {
  local first=$1 last=$2 number display=
  for number in $(seq "$first" "$last"); do
    if [ ! -e "/tmp/.X11-unix/X$number" ] && [ ! -e "/tmp/.X$number-lock" ]; then
      display=:$number
      break
    fi
  done
  [ -n "$display" ] || { echo "no free X display number"; exit 1; }
  trap stop_x_session EXIT
  # Without -noreset the server resets when its last client leaves, and the held keys with it.
  Xvfb "$display" -noreset -nolisten tcp -screen 0 1366x768x24 >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  export DISPLAY=$display
  unset WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb
  for _ in $(seq 1 100); do
    xdotool getmouselocation >/dev/null 2>&1 && break
    sleep 0.1
  done
}

# Starts APP with FILE while the KEYS (separated by spaces) are held, as while dropping, and checks the full log
# for each of the lines that follow.
launch_holding() {
  local app=$1 file=$2 keys=$3 key
  shift 3
  rm -rf "$log_folder"
  for key in $keys; do xdotool keydown "$key"; done
  "$app" "$file" >"$work/tarrowin.out" 2>&1 &
  app_pid=$!
  # The log reaches its file when the application quits: let it show its first window, then end it.
  for _ in $(seq 1 100); do
    xdotool search --onlyvisible --pid "$app_pid" >/dev/null 2>&1 && break
    sleep 0.1
  done
  kill -TERM "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=
  for key in $keys; do xdotool keyup "$key"; done

  local failed=0 expected
  for expected in "$@"; do
    if ! grep -rqsF "$expected" "$log_folder"; then
      echo "holding $keys, the full log lacks: $expected"
      failed=1
    fi
  done
  if [ "$failed" != 0 ]; then
    echo "--- full log"; cat "$log_folder"/*/* "$log_folder"/* 2>/dev/null || true
    echo "--- output"; cat "$work/tarrowin.out"
  fi
  return $failed
}

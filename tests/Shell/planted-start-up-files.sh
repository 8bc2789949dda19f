#!/usr/bin/env bash
# Start-up with a FIFO in place of the settings file and of a crash report, and a link to a FIFO in place of the
# day's error log: the program still comes up and says on its console that it cannot log there (its first error
# line being that it read no settings), and every FIFO and the link are left as they were. Usage: planted-start-up-files.sh TARROWIN SCRATCH_FOLDER
set -euo pipefail
program=${1:?usage: planted-start-up-files.sh TARROWIN SCRATCH}
home=${2:?usage: planted-start-up-files.sh TARROWIN SCRATCH}/planted-start-up-files
rm -rf "$home"
mkdir -p "$home/.config" "$home/.local/share/org.tarrowin.Tarrowin/crash-reports"
chmod 700 "$home"
data=$home/.local/share/org.tarrowin.Tarrowin
mkfifo "$home/.config/org.tarrowin.Tarrowin.ini" "$data/crash-reports/planted.crash" "$home/fifo"
mkdir -p "$data/logs/error"
today=$(date +%F)
ln -s "$home/fifo" "$data/logs/error/tarrowin_$today.log"

HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
  XDG_RUNTIME_DIR=$home QT_QPA_PLATFORM=offscreen "$program" >"$home/console.txt" 2>&1 &
pid=$!
status=1
for _ in $(seq 100); do
  if grep -q 'log file is not a regular file that can be written' "$home/console.txt"; then
    status=0
    break
  fi
  sleep 0.1
done
kill -TERM "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
if [ "$status" -ne 0 ]; then
  echo "start-up did not come through the planted files; console:" >&2
  cat "$home/console.txt" >&2
  exit 1
fi
for fifo in "$home/.config/org.tarrowin.Tarrowin.ini" "$data/crash-reports/planted.crash" "$home/fifo"; do
  [ -p "$fifo" ] || { echo "written over: $fifo" >&2; exit 1; }
done
[ -L "$data/logs/error/tarrowin_$today.log" ] || { echo "the planted link was replaced" >&2; exit 1; }

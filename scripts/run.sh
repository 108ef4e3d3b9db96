#!/usr/bin/env bash
# Sets up, builds and starts Kavix with the sample catalogue and the
# simulated transmitter unit. Its settings live in build/demo/config, its
# send history in build/demo/data; the frames the simulated unit receives
# (on any of COM1 to COM4) are logged to build/demo/frames.log.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
BUILD_DIR=build scripts/build.sh

demo=$PWD/build/demo
export XDG_CONFIG_HOME=$demo/config
export XDG_DATA_HOME=$demo/data
mkdir -p "$XDG_CONFIG_HOME"
settings=$XDG_CONFIG_HOME/kavix.INI
if [ ! -f "$settings" ]; then
  printf '[Global]\r\nMaker=0\r\nDataDir=%s\r\n[Ports]\r\n' "$PWD/samples/catalogue" > "$settings"
  for port in 1 2 3 4; do
    printf 'COM%d=sim:%s\r\n' "$port" "$demo/frames.log" >> "$settings"
  done
fi
echo "Settings: $settings"
echo "Send history: $XDG_DATA_HOME/kavix/kavix.sqlite"
echo "Frames sent to the simulated unit: $demo/frames.log"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  echo "Start it on a desktop, or reach it with a VNC viewer on port 5900:" >&2
  echo "  QT_QPA_PLATFORM=vnc:size=800x600 scripts/run.sh" >&2
  exit 1
fi
exec build/kavix "$@"

#!/usr/bin/env bash
# Sets up, builds and starts Kavix with the sample catalogue and the
# simulated transmitter unit. Its settings live in build/demo/config; the
# frames the simulated unit receives are logged to build/demo/frames.log.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
BUILD_DIR=build scripts/build.sh

demo=$PWD/build/demo
export XDG_CONFIG_HOME=$demo/config
mkdir -p "$XDG_CONFIG_HOME"
settings=$XDG_CONFIG_HOME/kavix.INI
if [ ! -f "$settings" ]; then
  printf '[Global]\r\nMaker=0\r\nDataDir=%s\r\n[Ports]\r\nCOM1=sim:%s\r\n' \
    "$PWD/samples/catalogue" "$demo/frames.log" > "$settings"
fi
echo "Settings: $settings"
echo "Frames sent to the simulated unit: $demo/frames.log"
exec build/kavix "$@"

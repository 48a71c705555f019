#!/usr/bin/env bash
# Builds what is missing and runs the demo host: a stand-in data source that
# loads NorTwUI.dll and shows its scan dialog. On a display it runs there;
# without one (a server, CI) it runs an unattended tour under Xvfb and leaves
# screenshots and the scanned image in the output folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# A relative --out is meant from where the user stands.
export NORTW_CALLER_DIR="$PWD"
cd "$top"
# --escl-device: the eSCL test device on a loopback port, a scanner to try
# the project with; builds only the device.
if [ "${1:-}" = "--escl-device" ]; then
  shift
  exec bash tools/escl-device/run-device.sh "$@"
fi
bash tools/install-deps.sh
cross=${NORTW_CROSS_BUILD:-build/cross}
jobs=$(( $(nproc) > 8 ? 8 : $(nproc) ))
bash tools/configure-cross.sh "$cross"
cmake --build "$cross" -j "$jobs"
export WINEPREFIX="$top/$cross/wineprefix"
demo="$top/$cross/bin/vela-demo.exe"
if [ ! -f "$demo" ]; then
  echo "built $top/$cross/bin/NorTwUI.dll; the demo host is not part of this build yet"
  exit 0
fi
# --twain: a page through the TWAIN source manager with our source's dialog.
if [ "${1:-}" = "--twain" ]; then
  shift
  exec bash "$top/twain_app/run-twain-app.sh" "$top/$cross" "$@"
fi
exec bash "$top/demo/run-demo.sh" "$top/$cross" "$@"

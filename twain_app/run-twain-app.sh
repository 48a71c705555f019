#!/usr/bin/env bash
# Acquires through the source manager with our TWAIN application: installs
# NorVela.ds into the build's Wine prefix, opens it with its dialog shown and
# writes the images to out/twain/. On a display you press Scan and close the
# dialog yourself; without one (or with --press-scan) the application presses
# Scan inside the dialog under Xvfb and closes it once the image is in.
#   run-twain-app.sh <cross build dir> [vela-twain-app options...]
#   run-twain-app.sh <cross build dir> --list
set -euo pipefail
cross=$(cd "$1" && pwd); shift
top=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="$cross/wineprefix"
# --list: the scanners the source would offer, configured and found on the
# network, one a line (name, model, URL).
if [ "${1:-}" = "--list" ]; then
  exec bash "$top/tools/wine-run.sh" "$cross/bin/vela-devices.exe"
fi
# The simulated scanner unless the caller chose otherwise.
export NORVELA_SIMULATOR=${NORVELA_SIMULATOR:-1}
out=${NORTW_TWAIN_OUT:-$top/out/twain}
mkdir -p "$out"
rm -f "$out"/twain-*.bmp
bash "$top/twain_ds/install-source.sh" "$WINEPREFIX" "$cross/bin/NorVela.ds" "$cross/bin/NorTwUI.dll"
winout=$(bash "$top/tools/wine-run.sh" winepath -w "$out" 2>/dev/null | tr -d '\r')
app="$cross/bin/vela-twain-app.exe"
rc=0
if [ -n "${DISPLAY:-}" ]; then
  bash "$top/tools/wine-run.sh" "$app" --ui --out "$winout" "$@" || rc=$?
else
  # A server left from another display would put the windows there.
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c \
    'wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true; exec bash "$0" "$@"' \
    "$top/tools/wine-run.sh" "$app" --ui --press-scan --out "$winout" "$@" || rc=$?
fi
echo "twain: the acquired images are in $out"
ls -1 "$out"
exit $rc

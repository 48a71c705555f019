#!/usr/bin/env bash
# Acquires through the source manager with our TWAIN application: installs
# NorVela.ds into the build's Wine prefix, opens it with its dialog shown and
# writes the images to out/twain/. On a display you press Scan and close the
# dialog yourself; without one (or with --press-scan) the application presses
# Scan inside the dialog under Xvfb and closes it once the image is in.
#   run-twain-app.sh <cross build dir> --list
#   run-twain-app.sh <cross build dir> [options...]
# Options for a scan (the rest go to vela-twain-app as they are):
#   --device URL          an eSCL scanner (http://host:port/eSCL) instead of the simulator
#   --no-dialog           scan without the dialog
#   --resolution DPI      --mode color|gray|bw      --source flatbed|feeder (every page)
#   --area LEFT,TOP,WIDTH,HEIGHT   in millimetres; the whole bed when absent
#   --out DIR             where the pages go (one file per page); default
#                         NORTW_TWAIN_OUT, else out/twain in the repository;
#                         relative to NORTW_CALLER_DIR when set, else to the
#                         current folder
# Images already there stay: the new ones are numbered after them. Exit
# status 1 when no image was acquired.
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
ui=1 args=()
usage() { echo "run-twain-app.sh: $1" >&2; exit 2; }
while [ $# -gt 0 ]; do
  case $1 in
    --device) [ $# -ge 2 ] || usage "--device needs a URL"
      export NORVELA_SIMULATOR=0 NORVELA_DEVICE=$2; shift 2 ;;
    --no-dialog) ui=0; shift ;;
    --resolution) [ $# -ge 2 ] || usage "--resolution needs a number"; args+=(--dpi "$2"); shift 2 ;;
    --mode)
      case ${2:-} in color) args+=(--pixel rgb) ;; gray) args+=(--pixel gray) ;; bw) args+=(--pixel bw) ;;
        *) usage "--mode is color, gray or bw" ;; esac
      shift 2 ;;
    --source)
      case ${2:-} in flatbed) ;; feeder) args+=(--feeder) ;; *) usage "--source is flatbed or feeder" ;; esac
      shift 2 ;;
    --area)
      [[ ${2:-} =~ ^[0-9.]+,[0-9.]+,[0-9.]+,[0-9.]+$ ]] || usage "--area is LEFT,TOP,WIDTH,HEIGHT in millimetres"
      IFS=, read -r l t w h <<<"$2"
      args+=(--frame "$(awk -v l="$l" -v t="$t" -v w="$w" -v h="$h" \
        'BEGIN { printf "%.4f,%.4f,%.4f,%.4f", l / 25.4, t / 25.4, (l + w) / 25.4, (t + h) / 25.4 }')")
      shift 2 ;;
    --out) [ $# -ge 2 ] && [ -n "$2" ] || usage "--out needs a folder"
      out=$2; shift 2 ;;
    --out=*) out=${1#--out=}; [ -n "$out" ] || usage "--out needs a folder"; shift ;;
    *) args+=("$1"); shift ;;
  esac
done
set -- ${args[@]+"${args[@]}"}
case $out in /*) ;; *) out=${NORTW_CALLER_DIR:-$PWD}/$out ;; esac
out=$(realpath -m "$out")
mkdir -p "$out"
start=$(mktemp)
trap 'rm -f "$start"' EXIT
bash "$top/twain_ds/install-source.sh" "$WINEPREFIX" "$cross/bin/NorVela.ds" "$cross/bin/NorTwUI.dll"
winout=$(bash "$top/tools/wine-run.sh" winepath -w "$out" 2>/dev/null | tr -d '\r')
app="$cross/bin/vela-twain-app.exe"
rc=0
if [ $ui -eq 0 ]; then
  bash "$top/tools/wine-run.sh" "$app" --out "$winout" "$@" || rc=$?
elif [ -n "${DISPLAY:-}" ]; then
  bash "$top/tools/wine-run.sh" "$app" --ui --out "$winout" "$@" || rc=$?
else
  # A server left from another display would put the windows there.
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c \
    'wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true; exec bash "$0" "$@"' \
    "$top/tools/wine-run.sh" "$app" --ui --press-scan --out "$winout" "$@" || rc=$?
fi
new=$(find "$out" -maxdepth 1 -name 'twain-*.bmp' -newer "$start" -printf '%f\n' | sort)
if [ -z "$new" ]; then
  echo "twain: no image was acquired (exit status $rc); nothing new in $out" >&2
  [ $rc -ne 0 ] || rc=1
  exit $rc
fi
echo "twain: the acquired images are in $out:"
echo "$new"
exit $rc

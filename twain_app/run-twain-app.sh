#!/usr/bin/env bash
# Acquires through the source manager with our TWAIN application: installs
# NorVela.ds into the build's Wine prefix, opens it with its dialog shown and
# writes the images to out/twain/. On a display you press Scan and close the
# dialog yourself; without one (or with --press-scan) the application presses
# Scan inside the dialog under Xvfb and closes it once the image is in.
#   run-twain-app.sh <cross build dir> [--out DIR] [vela-twain-app options...]
# --out DIR (default NORTW_TWAIN_OUT, else out/twain in the repository) is
# taken relative to NORTW_CALLER_DIR when set, else to the current folder.
# Images already there stay: the new ones are numbered after them. Exit
# status 1 when no image was acquired.
set -euo pipefail
cross=$(cd "$1" && pwd); shift
top=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="$cross/wineprefix"
# The simulated scanner unless the caller chose otherwise.
export NORVELA_SIMULATOR=${NORVELA_SIMULATOR:-1}
out=${NORTW_TWAIN_OUT:-}
pass=()
while [ $# -gt 0 ]; do
  case "$1" in
    --out)
      [ $# -ge 2 ] && [ -n "$2" ] || { echo "twain: --out needs a folder" >&2; exit 2; }
      out=$2; shift ;;
    --out=*) out=${1#--out=} ;;
    *) pass+=("$1") ;;
  esac
  shift
done
[ -n "$out" ] || out="$top/out/twain"
case "$out" in /*) ;; *) out="${NORTW_CALLER_DIR:-$PWD}/$out" ;; esac
out=$(realpath -m "$out")
mkdir -p "$out"
start=$(mktemp)
trap 'rm -f "$start"' EXIT
bash "$top/twain_ds/install-source.sh" "$WINEPREFIX" "$cross/bin/NorVela.ds" "$cross/bin/NorTwUI.dll"
winout=$(bash "$top/tools/wine-run.sh" winepath -w "$out" 2>/dev/null | tr -d '\r')
app="$cross/bin/vela-twain-app.exe"
rc=0
if [ -n "${DISPLAY:-}" ]; then
  bash "$top/tools/wine-run.sh" "$app" --ui --out "$winout" ${pass[@]+"${pass[@]}"} || rc=$?
else
  # A server left from another display would put the windows there.
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c \
    'wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true; exec bash "$0" "$@"' \
    "$top/tools/wine-run.sh" "$app" --ui --press-scan --out "$winout" ${pass[@]+"${pass[@]}"} || rc=$?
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

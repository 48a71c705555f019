#!/usr/bin/env bash
# Runs the demo host under Wine: on the user's display when there is one,
# otherwise as an unattended tour under Xvfb that leaves a picture of each
# step and the scanned image in the output folder.
#   run-demo.sh <cross build dir> [--tour] [--out DIR] [--screen-dpi N] [demo options...]
# --out DIR (default out/demo in the repository) is taken relative to
# NORTW_CALLER_DIR when set (tools/demo.sh sets it to where it was started),
# else to the current folder. NORTW_DEMO_XVFB=1 runs the tour in an Xvfb of
# its own even where there is a display. --screen-dpi N (72 to 480) shows the
# dialogs at N dpi: a Wine prefix of its own per DPI beside the build's
# (wineprefix-N), with LogPixels set. Exit status: the demo's (2: a bad
# option), and nothing is announced unless it is 0.
set -euo pipefail
cross=$(cd "$1" && pwd); shift
top=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="$cross/wineprefix"
demo="$cross/bin/vela-demo.exe"
caller=${NORTW_CALLER_DIR:-$PWD}

usage() {
  echo "usage: tools/demo.sh [--tour] [--out DIR] [--screen-dpi N] [vela-demo options]" >&2
  echo "the demo's own options: tools/demo.sh --help" >&2
  exit 2
}

tour=0
inner=0
help=0
out=
dpi=
pass=()
while [ $# -gt 0 ]; do
  case "$1" in
    --tour) tour=1 ;;
    # Set when this script runs itself again inside Xvfb.
    --inside-xvfb) tour=1; inner=1 ;;
    --out)
      [ $# -ge 2 ] && [ -n "$2" ] || { echo "demo: --out needs a folder" >&2; usage; }
      out=$2; shift ;;
    --out=*) out=${1#--out=}; [ -n "$out" ] || usage ;;
    --screen-dpi)
      [ $# -ge 2 ] && [[ "$2" =~ ^[0-9]+$ ]] && [ "$2" -ge 72 ] && [ "$2" -le 480 ] ||
        { echo "demo: --screen-dpi needs a number from 72 to 480" >&2; usage; }
      dpi=$2; shift ;;
    --help|-h) help=1 ;;
    *) pass+=("$1") ;;
  esac
  shift
done
if [ -n "$dpi" ]; then
  export WINEPREFIX="$cross/wineprefix-$dpi"
  # Read when Wine starts: set before the demo's first process.
  if [ $inner -eq 0 ]; then
    bash "$top/tools/wine-run.sh" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
      >/dev/null 2>&1 || true
    wineserver -w 2>/dev/null || true
  fi
fi
# The demo checks the other options as it prints its help.
[ $help -eq 0 ] || exec bash "$top/tools/wine-run.sh" "$demo" "${pass[@]}" --help
[ -n "${DISPLAY:-}" ] || tour=1
[ -n "$out" ] || out="$top/out/demo"
case "$out" in /*) ;; *) out="$caller/$out" ;; esac
out=$(realpath -m "$out")

# The folder is the demo's to check and create. Wine's drive Z: is the root
# of the Linux file system, so the Windows name needs no Wine process.
winout="Z:${out//\//\\}"

if [ $tour -eq 0 ]; then
  echo "demo: scanned images go to $out"
  exec bash "$top/tools/wine-run.sh" "$demo" --out "$winout" "${pass[@]}"
fi

run_tour() {
  [ -d "$out" ] && rm -f "$out"/*.ready "$out"/*.done
  # A server left from another display would put our windows there.
  [ $inner -eq 1 ] && { wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true; }
  local rc=0
  bash "$top/tools/wine-run.sh" "$demo" --out "$winout" --tour "${pass[@]}" &
  local pid=$!
  # The demo announces each step with NAME.ready, holding the area of the
  # screen to picture, and waits for NAME.done.
  while kill -0 $pid 2>/dev/null; do
    for f in "$out"/*.ready; do
      [ -e "$f" ] || continue
      name=$(basename "$f" .ready)
      area=$(head -n 1 "$f" 2>/dev/null || true)
      if import -window root "$out/$name.png" 2>/dev/null && [ -n "$area" ]; then
        convert "$out/$name.png" -crop "$area" +repage "$out/$name.png" 2>/dev/null || true
      fi
      rm -f "$f"; touch "$out/$name.done"
    done
    sleep 0.2
  done
  wait $pid || rc=$?
  # Wine's own processes would outlive the demo and complain when Xvfb goes.
  [ $inner -eq 1 ] && { wineserver -k 2>/dev/null || true; }
  return $rc
}

rc=0
start=$(mktemp)
if [ $inner -eq 1 ] || { [ -n "${DISPLAY:-}" ] && [ -z "${NORTW_DEMO_XVFB:-}" ]; }; then
  run_tour || rc=$?
  [ $inner -eq 1 ] && { rm -f "$start"; exit $rc; }
else
  xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$cross" --inside-xvfb --out "$out" ${dpi:+--screen-dpi "$dpi"} "${pass[@]}" || rc=$?
fi
[ -d "$out" ] && rm -f "$out"/*.done
if [ $rc -eq 0 ]; then
  echo "demo: the tour's pictures and the scanned image are in $out:"
  find "$out" -maxdepth 1 -type f -newer "$start" -printf '%f\n' | sort
elif [ $rc -eq 2 ]; then
  :  # the demo has printed what was wrong with the options
else
  echo "demo: the tour failed (exit status $rc); see the lines above" >&2
fi
rm -f "$start"
exit $rc

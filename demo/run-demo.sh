#!/usr/bin/env bash
# Runs the demo host under Wine: on the user's display when there is one,
# otherwise as an unattended tour under Xvfb that leaves screenshots of each
# step and the scanned image in the output folder.
#   run-demo.sh <cross build dir> [--tour] [demo options...]
set -euo pipefail
cross=$(cd "$1" && pwd); shift
top=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="$cross/wineprefix"
out=${NORTW_DEMO_OUT:-$top/out/demo}
mkdir -p "$out"
demo="$cross/bin/vela-demo.exe"

tour=0
inner=0
if [ "${1:-}" = "--tour" ]; then tour=1; shift; fi
# Set when this script runs itself again inside Xvfb.
if [ "${1:-}" = "--inside-xvfb" ]; then tour=1; inner=1; shift; fi
[ -n "${DISPLAY:-}" ] || tour=1

winout=$(WINEPREFIX="$WINEPREFIX" bash "$top/tools/wine-run.sh" winepath -w "$out" 2>/dev/null | tr -d '\r')

if [ $tour -eq 0 ]; then
  echo "demo: scanned images go to $out"
  exec bash "$top/tools/wine-run.sh" "$demo" --out "$winout" "$@"
fi

run_tour() {
  rm -f "$out"/*.ready "$out"/*.done
  # A server left from another display would put our windows there.
  [ $inner -eq 1 ] && { wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true; }
  bash "$top/tools/wine-run.sh" "$demo" --out "$winout" --tour "$@" &
  pid=$!
  # The demo announces each step with a .ready file and waits for .done.
  while kill -0 $pid 2>/dev/null; do
    for f in "$out"/*.ready; do
      [ -e "$f" ] || continue
      name=$(basename "$f" .ready)
      import -window root "$out/$name.png" 2>/dev/null || true
      rm -f "$f"; touch "$out/$name.done"
    done
    sleep 0.2
  done
  wait $pid
}

rc=0
if [ $inner -eq 1 ] || { [ -n "${DISPLAY:-}" ] && [ -z "${NORTW_DEMO_XVFB:-}" ]; }; then
  run_tour "$@" || rc=$?
  [ $inner -eq 1 ] && exit $rc
else
  xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$cross" --inside-xvfb "$@" || rc=$?
fi
rm -f "$out"/*.done
echo "demo: screenshots and the scanned image are in $out"
ls -1 "$out"
exit $rc

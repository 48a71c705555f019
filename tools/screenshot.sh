#!/usr/bin/env bash
# Captures the screen while a Windows program of the build runs, so anyone can
# look at a dialog as a user sees it.
#
#   tools/screenshot.sh <build-dir> <out.png> -- <program.exe> [args...]
#
# The program runs under Wine with the build's private prefix
# (<build-dir>/wineprefix, through tools/wine-run.sh); a relative program
# name is looked up in <build-dir>/bin. Without a DISPLAY (or with
# NORTW_SHOT_XVFB=1) the script runs itself inside a new Xvfb of 1280x1024x24.
#
# When to shoot:
#   NORTW_SHOT_DELAY=<seconds>  wait this long after the start (default 3)
#   NORTW_SHOT_MARKER=<file>    instead wait until this file exists; the
#                               program sees the same name in its environment
#                               and, as a Windows path, in NORTW_SHOT_MARKER_WIN
#   NORTW_SHOT_TIMEOUT=<sec>    give up waiting for the marker (default 60)
#   NORTW_SHOT_DPI=<dpi>        show the program at this DPI (96, 144, 192):
#                               a prefix of its own per DPI beside the build's
#                               (<build-dir>/wineprefix-<dpi>) with LogPixels set
# The whole root window is captured (ImageMagick's import -window root), then
# the program is stopped; NORTW_SHOT_TRIM=1 cuts the empty background away.
# The exit code is 0 when a picture was written.
set -euo pipefail

usage() {
  sed -n '2,23p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

[ $# -ge 4 ] || usage
build=$(cd "$1" && pwd)
out=$2
[ "$3" = "--" ] || usage
shift 3
top=$(cd "$(dirname "$0")/.." && pwd)

if [ -z "${DISPLAY:-}" ] || [ "${NORTW_SHOT_XVFB:-0}" = 1 ]; then
  if [ "${NORTW_SHOT_INSIDE:-0}" != 1 ]; then
    export NORTW_SHOT_INSIDE=1 NORTW_SHOT_XVFB=0
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$out" -- "$@"
  fi
fi

prog=$1
shift
if [ "${prog#/}" = "$prog" ] && [ -f "$build/bin/$prog" ]; then
  prog="$build/bin/$prog"
fi
case "$out" in
  /*) ;;
  *) out="$PWD/$out" ;;
esac

export WINEPREFIX="$build/wineprefix"
dpi=${NORTW_SHOT_DPI:-}
if [ -n "$dpi" ]; then
  case "$dpi" in *[!0-9]*|'') echo "screenshot.sh: NORTW_SHOT_DPI must be a number" >&2; exit 2 ;; esac
  export WINEPREFIX="$build/wineprefix-$dpi"
  # The prefix is made on first use; LogPixels is read when Wine starts.
  "$top/tools/wine-run.sh" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  wineserver -w 2>/dev/null || true
fi
marker=${NORTW_SHOT_MARKER:-}
if [ -n "$marker" ]; then
  case "$marker" in /*) ;; *) marker="$PWD/$marker" ;; esac
  rm -f "$marker"
  export NORTW_SHOT_MARKER="$marker"
  export NORTW_SHOT_MARKER_WIN="Z:$(tr '/' '\\' <<<"$marker")"
fi

cd "$(dirname "$prog")"
"$top/tools/wine-run.sh" "$prog" "$@" &
pid=$!

stop() {
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    for _ in 1 2 3 4 5 6 7 8 9 10; do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.2
    done
    kill -9 "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
  # In an Xvfb of our own, Wine's processes would outlive the program and
  # complain when the display goes.
  if [ "${NORTW_SHOT_INSIDE:-0}" = 1 ]; then wineserver -k 2>/dev/null || true; fi
}
trap stop EXIT

if [ -n "$marker" ]; then
  deadline=$(( $(date +%s) + ${NORTW_SHOT_TIMEOUT:-60} ))
  until [ -e "$marker" ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "screenshot.sh: the program ended before it created $marker" >&2
      exit 1
    fi
    if [ "$(date +%s)" -ge "$deadline" ]; then
      echo "screenshot.sh: no $marker after ${NORTW_SHOT_TIMEOUT:-60} s" >&2
      exit 1
    fi
    sleep 0.2
  done
  # Let the last paint reach the X server.
  sleep 0.5
else
  sleep "${NORTW_SHOT_DELAY:-3}"
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "screenshot.sh: the program ended before the picture was taken" >&2
    exit 1
  fi
fi

import -window root "$out"
if [ "${NORTW_SHOT_TRIM:-0}" = 1 ]; then
  convert "$out" -trim +repage "$out"
fi
echo "$out"

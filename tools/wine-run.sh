#!/usr/bin/env bash
# Runs a Windows program under Wine in the build tree's private prefix, creating
# the prefix on first use. Never falls back to the user's own ~/.wine.
set -euo pipefail
if [ -z "${WINEPREFIX:-}" ]; then
  echo "wine-run.sh: WINEPREFIX is not set; refusing to use the default prefix" >&2
  exit 2
fi
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [ ! -f "$WINEPREFIX/.nortw-ready" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.nortw-ready" ]; then
      wineboot -i >/dev/null 2>&1 || true
      wineserver -w || true
      # Wine draws its own captions so screenshots show them, with symbols.
      wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1 || true
      # Xvfb has no window manager: a managed window's hiding waits 2 s for
      # a withdrawal no one confirms, so every closed dialog cost 2 s.
      wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
      fonts="$WINEPREFIX/drive_c/windows/Fonts"
      mkdir -p "$fonts"
      [ -f /usr/share/wine/fonts/marlett.ttf ] && cp -n /usr/share/wine/fonts/marlett.ttf "$fonts/" || true
      wineserver -w || true
      touch "$WINEPREFIX/.nortw-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
if [ -n "${NORTW_WINE_CAPTURE:-}" ]; then
  # Wine's own processes (explorer, services) inherit the standard handles of
  # the program that started them and outlive it; a caller that reads our
  # output to its end (CTest) would wait for them. Their output goes to a
  # file instead, which we pass on once the program has exited.
  log=$(mktemp)
  rc=0
  wine "$@" >"$log" 2>&1 </dev/null || rc=$?
  cat "$log"
  rm -f "$log"
  exit $rc
fi
[ -t 1 ] && exec wine "$@"
# The first program of a wine server's session starts the server and Wine's
# own processes (services, the desktop), which inherit its standard output
# and keep it open as long as the server lives. A reader of that output, a
# test runner for one, would wait for the server. So the program writes into
# files, followed live until the program itself ends.
tmp=$(mktemp -d "${TMPDIR:-/tmp}/wine-run.XXXXXX")
exec 5<&0
wine "$@" <&5 >"$tmp/out" 2>"$tmp/err" &
pid=$!
tail -s 0.1 -n +1 -f --pid=$pid "$tmp/out" &
tail -s 0.1 -n +1 -f --pid=$pid "$tmp/err" >&2 &
trap 'kill $pid 2>/dev/null || true' TERM INT HUP
rc=0
wait $pid || rc=$?
# A signal interrupts the first wait; the program's own end is the second.
kill -0 $pid 2>/dev/null && { wait $pid || rc=$?; }
wait
rm -rf "$tmp"
exit $rc

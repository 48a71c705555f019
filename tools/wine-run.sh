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
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=};winemenubuilder.exe=d"
# Wine stays inside the build tree: its menu builder (off above) would write
# menus and desktop entries into the user's home, and fontconfig keeps its
# cache there. Wine finds its prefix through WINEPREFIX, not HOME.
wine_home="$(dirname "$WINEPREFIX")/wine-home"
mkdir -p "$wine_home"
export HOME="$wine_home" XDG_CONFIG_HOME="$wine_home/.config" XDG_DATA_HOME="$wine_home/.local/share" \
       XDG_CACHE_HOME="$wine_home/.cache"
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
exec wine "$@"

#!/usr/bin/env bash
# Installs NorVela.ds, with NorTwUI.dll beside it, into a Wine prefix where
# Wine's source manager finds it. Wine 8's twain_32.dll does not search its
# folder: it loads exactly C:\windows\twain_32\sane.ds and gphoto2.ds. The
# source therefore takes the place of sane.ds, Wine's bridge to SANE, which
# does not load without the SANE libraries; gphoto2.ds stays listed beside it.
# On Windows the source goes to C:\Windows\twain_32\Norvane\NorVela.ds.
# Creates the prefix first if it is missing.
set -euo pipefail
prefix=$1 ds=$2 dll=$3
top=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=$prefix
[ -f "$prefix/.nortw-ready" ] || bash "$top/tools/wine-run.sh" cmd /c exit 0 >/dev/null 2>&1 || true
dest="$prefix/drive_c/windows/twain_32"
mkdir -p "$dest"
cp -f "$ds" "$dest/sane.ds"
cp -f "$dll" "$dest/NorTwUI.dll"
echo "installed $(basename "$ds") as C:\\windows\\twain_32\\sane.ds, NorTwUI.dll beside it"

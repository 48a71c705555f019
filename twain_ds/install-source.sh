#!/usr/bin/env bash
# Installs NorVela.ds and NorTwUI.dll beside it into a Wine prefix, in the
# folder where the source manager (twain_32.dll) looks for sources:
# C:\windows\twain_32\Norvane\. Creates the prefix first if it is missing.
set -euo pipefail
prefix=$1 ds=$2 dll=$3
top=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=$prefix
[ -f "$prefix/.nortw-ready" ] || bash "$top/tools/wine-run.sh" cmd /c exit 0 >/dev/null 2>&1 || true
dest="$prefix/drive_c/windows/twain_32/Norvane"
mkdir -p "$dest"
cp -f "$ds" "$dll" "$dest/"
echo "installed $(basename "$ds") and $(basename "$dll") into C:\\windows\\twain_32\\Norvane"

#!/usr/bin/env bash
# Regenerates the README's pictures of the demo (docs/screenshots/demo-*.png)
# from one unattended tour in an Xvfb of its own. Each picture is cut to the
# windows of that moment with a margin (the demo names the area).
#   tools/readme-pictures.sh [cross build dir]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cross=$(cd "${1:-$top/build/cross}" && pwd)
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
env -u DISPLAY bash "$top/demo/run-demo.sh" "$cross" --out "$shots"
dest="$top/docs/screenshots"
cp "$shots/03-selection.png" "$dest/demo-selection.png"
cp "$shots/04-brightness-contrast.png" "$dest/demo-brightness-contrast.png"
cp "$shots/05-scanning.png" "$dest/demo-scanning.png"
# The scanned area at half size, as it sits in the README's table.
convert "$shots/scan-0001.bmp" -resize 50% "$dest/demo-scan.png"
identify "$dest"/demo-*.png

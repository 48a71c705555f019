#!/usr/bin/env bash
# Regenerates the README's pictures of the demo (docs/screenshots/demo-*.png,
# and status-*.png with network-scan.png from the network tour) from
# unattended tours in an Xvfb of their own. Each picture is cut to the
# windows of that moment with a margin, the status window to itself (the
# demo names the area).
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

net=$shots/network
env -u DISPLAY bash "$top/demo/run-demo.sh" "$cross" --network --out "$net"
cp "$net/net-07-waiting.png" "$dest/status-waiting.png"
cp "$net/net-08-receiving.png" "$dest/status-transfer.png"
cp "$net/net-11-prism-waiting.png" "$dest/status-prism-waiting.png"
cp "$net/net-12-prism-receiving.png" "$dest/status-prism-transfer.png"
# The PRISM device's page, the tour's last image, at a quarter size.
convert "$net/scan-0002.bmp" -resize 25% "$dest/network-scan.png"
identify "$dest"/demo-*.png "$dest"/status-*.png "$dest/network-scan.png"

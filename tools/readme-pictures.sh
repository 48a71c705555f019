#!/usr/bin/env bash
# Regenerates the README's pictures (docs/screenshots/) from unattended runs
# in an Xvfb of their own: the local tour (demo-*.png), the network tour
# (network-*.png, status-*.png, network-scan.png), the network tour with a
# device that does not answer (failure-dialog.png), the device search and our
# dialog opened by the TWAIN application (through tools/screenshot.sh), and
# the same local and network dialogs at 192 dpi (*-192.png). Each tour picture
# is cut to the windows of that moment with a margin, the status window to
# itself (the demo names the area).
#   tools/readme-pictures.sh [cross build dir]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cross=$(cd "${1:-$top/build/cross}" && pwd)
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
dest="$top/docs/screenshots"
tour() { env -u DISPLAY bash "$top/demo/run-demo.sh" "$cross" "$@" >"$shots/tour.log" 2>&1 || { cat "$shots/tour.log"; exit 1; }; }

tour --out "$shots/local"
cp "$shots/local/03-selection.png" "$dest/demo-selection.png"
cp "$shots/local/04-brightness-contrast.png" "$dest/demo-brightness-contrast.png"
cp "$shots/local/05-scanning.png" "$dest/demo-scanning.png"
# The scanned area at half size, as it sits in the README's table.
convert "$shots/local/scan-0001.bmp" -resize 50% "$dest/demo-scan.png"

net=$shots/network
tour --network --out "$net"
cp "$net/net-01-collapsed.png" "$dest/network-collapsed.png"
cp "$net/net-03-preset.png" "$dest/network-expanded.png"
cp "$net/net-07-waiting.png" "$dest/status-waiting.png"
cp "$net/net-08-receiving.png" "$dest/status-transfer.png"
cp "$net/net-11-prism-waiting.png" "$dest/status-prism-waiting.png"
cp "$net/net-12-prism-receiving.png" "$dest/status-prism-transfer.png"
# The PRISM device's page, the tour's last image, at a quarter size.
convert "$net/scan-0002.bmp" -resize 25% "$dest/network-scan.png"

# The device does not answer: the failure dialog comes first. The tour
# passes it and ends without a device, so its exit status is not ours.
env -u DISPLAY bash "$top/demo/run-demo.sh" "$cross" --network --open-fails --out "$shots/failing" \
  >"$shots/tour.log" 2>&1 || true
[ -s "$shots/failing/net-00-failure.png" ] || { cat "$shots/tour.log"; exit 1; }
cp "$shots/failing/net-00-failure.png" "$dest/failure-dialog.png"

# The same at 192 dpi: the local dialog with its selection, the network
# dialog with its settings panel.
tour --screen-dpi 192 --out "$shots/local-192"
cp "$shots/local-192/03-selection.png" "$dest/demo-selection-192.png"
tour --network --screen-dpi 192 --out "$shots/network-192"
cp "$shots/network-192/net-03-preset.png" "$dest/network-expanded-192.png"

# The search with found devices, from the picture test of the network
# dialog's search, and our dialog as the TWAIN application opens it.
NORTW_SHOT_XVFB=1 NORTW_SHOT_TRIM=1 NORTW_SHOT_MARKER="$shots/search.marker" \
  bash "$top/tools/screenshot.sh" "$cross" "$dest/device-search.png" -- wine_discovery_netdlg_test.exe \
  --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_PictureOfTheSearch' >/dev/null
WINEPREFIX="$cross/wineprefix" bash "$top/twain_ds/install-source.sh" "$cross/wineprefix" "$cross/bin/NorVela.ds" \
  "$cross/bin/NorTwUI.dll" >/dev/null
NORVELA_SIMULATOR=1 NORTW_SHOT_XVFB=1 NORTW_SHOT_TRIM=1 NORTW_SHOT_MARKER="$shots/twain.marker" \
  bash "$top/tools/screenshot.sh" "$cross" "$dest/twain-dialog.png" -- vela-twain-app.exe --ui --press-scan --hold-ms 20000 \
  --out "Z:${shots//\//\\}" >/dev/null
identify "$dest"/*.png | awk '{print $1, $3}'

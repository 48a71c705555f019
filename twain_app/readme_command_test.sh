#!/usr/bin/env bash
# The README's TWAIN command as a user runs it, unattended: run-twain-app.sh
# installs the source, our application presses Scan in the dialog, and the
# page lands in the output folder as a BMP of the dialog's resolution.
#   readme_command_test.sh <cross build dir>     (inside the test command's Xvfb)
set -uo pipefail
cross=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
rc=0
NORTW_TWAIN_OUT="$out" timeout 120 bash "$top/twain_app/run-twain-app.sh" "$cross" --press-scan --dpi 75 >"$out/log" 2>&1 || rc=$?
cat "$out/log"
[ $rc -eq 0 ] || { echo "FAIL: exit status $rc"; exit 1; }
grep -q "Norvane Vela Series" "$out/log" || { echo "FAIL: our source was not listed"; exit 1; }
[ -s "$out/twain-0001.bmp" ] || { echo "FAIL: no twain-0001.bmp"; exit 1; }
grep -q "75 dpi" "$out/log" || { echo "FAIL: not the negotiated resolution"; exit 1; }
echo "ok: $(grep wrote "$out/log")"

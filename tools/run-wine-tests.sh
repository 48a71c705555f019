#!/usr/bin/env bash
# Runs the cross tree's tests under Wine (called inside Xvfb by tools/test.sh).
set -euo pipefail
cross=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="$cross/wineprefix"
# NorVela.ds scans with its simulator, never with a device on the network.
export NORVELA_SIMULATOR=1
# No search of the machine's own network: the discovery's tests run theirs
# in namespaces of their own and turn it on there.
export NORVELA_DISCOVERY=0
# A server left from an earlier run belongs to another display.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
# Create the private prefix once, then keep one wineserver for the whole run,
# which keeps each program's start short.
bash "$top/tools/wine-run.sh" cmd /c exit 0 >/dev/null 2>&1 || true
# A server that is still running would make the next call wait for it.
wineserver -w || true
wineserver -p
# One program at a time: they share one display, and keyboard focus and the
# foreground window are part of what they check.
rc=0
ctest --test-dir "$cross" --output-on-failure -j "${NORTW_WINE_JOBS:-1}" || rc=$?
wineserver -k || true
exit $rc

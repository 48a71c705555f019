#!/usr/bin/env bash
# The example as its own project, as the host guide builds it: configured
# and built outside the repository's tree with the same toolchain, then run
# unattended without --out, which must leave its image in out/minimal-host/
# under the folder it runs in.
#   standalone_test.sh <build dir for the example> <toolchain file> <NorTwUI.dll>
set -euo pipefail
build=$1 toolchain=$2 dll=$3
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
rm -rf "$build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DNORTWUI_DLL="$dll" >/dev/null
cmake --build "$build" >/dev/null
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
cd "$run"
bash "$top/tools/wine-run.sh" "$build/minimal-host.exe" --auto
[ -s "$run/out/minimal-host/scan.bmp" ] || { echo "no scanned image in out/minimal-host/"; ls -R "$run"; exit 1; }
identify "$run/out/minimal-host/scan.bmp"

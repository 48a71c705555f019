#!/usr/bin/env bash
# Runs the example host unattended and checks that it ends with a scanned
# image: run_example_test.sh <minimal-host.exe> <out.bmp> [host options...]
set -euo pipefail
exe=$1 out=$2; shift 2
top=$(cd "$(dirname "$0")/../.." && pwd)
rm -f "$out"
case "$out" in /*) ;; *) out="$PWD/$out" ;; esac
winout="Z:${out//\//\\}"  # drive Z: is the Linux root
bash "$top/tools/wine-run.sh" "$exe" --out "$winout" "$@"
[ -s "$out" ] || { echo "no scanned image at $out"; exit 1; }
identify "$out"

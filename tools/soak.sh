#!/usr/bin/env bash
# Runs the soaks (local and network dialog) for as many cycles as asked
# (1,000 each unless told), sampling every 100, and the data source's random
# triplet driver for NORVELA_RANDOM_SECONDS (120 unless told, at most 170:
# the program's own timeout is 180 s); the test command runs shorter ones.
#   tools/soak.sh [CYCLES]                  in a built cross tree
#   NORTW_SOAK_LEAK_BITMAP=1 tools/soak.sh  leaks a bitmap a cycle: must fail
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
cross=$(realpath -m "${NORTW_CROSS_BUILD:-build/cross}")
export NORTW_SOAK_CYCLES=${1:-1000}
export NORTW_SOAK_EVERY=${NORTW_SOAK_EVERY:-100}
export NORVELA_RANDOM_SECONDS=${NORVELA_RANDOM_SECONDS:-120}
cmake --build "$cross" --target wine_soak_test wine_twain_random_test NorTwUI NorVela
exec xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  export WINEPREFIX="$1/wineprefix"
  wineserver -p
  rc=0
  ctest --test-dir "$1" -R "^(wine.soak_test|wine.twain_random_test|twain.install_source)$" --timeout 3600 -V || rc=$?
  wineserver -k
  exit $rc' soak "$cross"

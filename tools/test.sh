#!/usr/bin/env bash
# Builds the trees and runs every test: the native unit tests (with
# AddressSanitizer and UBSan), a short run of each fuzzer, then the Wine tests
# of the cross tree inside one Xvfb with the build tree's private Wine prefix.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash tools/install-deps.sh

# NORTW_JOBS sets the build's job count (default: the processors, at most 8).
jobs=${NORTW_JOBS:-$(( $(nproc) > 8 ? 8 : $(nproc) ))}
case "$jobs" in ''|*[!0-9]*|0) echo "test: NORTW_JOBS must be a number above 0" >&2; exit 2 ;; esac

# Nothing the tests run may write into a home folder (Wine's menu builder
# and font cache would). The run's processes get a home of their own, empty
# at the start, and that is what is checked at the end: other processes on
# the machine may write into the user's home meanwhile without being blamed.
run_home="$top/${NORTW_TEST_HOME:-build/test-home}"
rm -rf "$run_home"
mkdir -p "$run_home"
export HOME="$run_home"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
native=${NORTW_NATIVE_BUILD:-build/native}
cross=${NORTW_CROSS_BUILD:-build/cross}

cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNORTW_WERROR=ON >/dev/null
cmake --build "$native" -j "$jobs"
ctest --test-dir "$native" --output-on-failure -j "$jobs"

# The fuzzers replay their seeds and explore a few seconds each (clang).
fuzz=${NORTW_FUZZ_BUILD:-build/fuzz}
cmake -S tests/fuzz -B "$fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$fuzz" -j "$jobs"
ctest --test-dir "$fuzz" --output-on-failure -j "$jobs"

# The eSCL end-to-end cases and the discovery's network tests run programs
# of the native tree.
native_bin=$native/bin
case $native_bin in /*) ;; *) native_bin=$top/$native_bin ;; esac
bash tools/configure-cross.sh "$cross" -DNORTW_WERROR=ON -DESCL_NATIVE_BIN="$native_bin" \
  -DNORTW_NATIVE_DIR="$(dirname "$native_bin")"
cmake --build "$cross" -j "$jobs"

# Wine tests never show windows on the user's display: one Xvfb for the run.
xvfb-run -a -s "-screen 0 1280x1024x24" bash tools/run-wine-tests.sh "$cross"
written=$(cd "$run_home" && find . -mindepth 1 | sort)
if [ -n "$written" ]; then
  echo "the tests wrote into their home folder $run_home:"
  echo "$written"
  exit 1
fi
echo "all tests passed"

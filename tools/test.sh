#!/usr/bin/env bash
# Builds the trees and runs every test: the native unit tests (with
# AddressSanitizer and UBSan), a short run of each fuzzer, then the Wine tests
# of the cross tree inside one Xvfb with the build tree's private Wine prefix.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash tools/install-deps.sh

jobs=$(( $(nproc) > 8 ? 8 : $(nproc) ))
native=${NORTW_NATIVE_BUILD:-build/native}
cross=${NORTW_CROSS_BUILD:-build/cross}

cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$native" -j "$jobs"
ctest --test-dir "$native" --output-on-failure -j "$jobs"

# The fuzzers replay their seeds and explore a few seconds each (clang).
fuzz=${NORTW_FUZZ_BUILD:-build/fuzz}
cmake -S tests/fuzz -B "$fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$fuzz" -j "$jobs"
ctest --test-dir "$fuzz" --output-on-failure -j "$jobs"

cmake -S . -B "$cross" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake >/dev/null
cmake --build "$cross" -j "$jobs"

# Wine tests never show windows on the user's display: one Xvfb for the run.
xvfb-run -a -s "-screen 0 1280x1024x24" bash tools/run-wine-tests.sh "$cross"
echo "all tests passed"

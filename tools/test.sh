#!/usr/bin/env bash
# Builds the trees and runs every test: the native unit tests (with
# AddressSanitizer and UBSan), a short run of each fuzzer, then the Wine tests
# of the cross tree inside one Xvfb with the build tree's private Wine prefix.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash tools/install-deps.sh

jobs=$(( $(nproc) > 8 ? 8 : $(nproc) ))

# Nothing the tests run may write into the user's home outside the
# repository (Wine's menu builder and font cache would): its listing is
# compared at the end.
home_listing() {
  [ -d "${HOME:-}" ] || return 0
  find "$HOME" -maxdepth 4 \( -path "$top" -o -path "$top/*" \) -prune -o -print 2>/dev/null | sort
}
home_before=$(mktemp)
home_listing >"$home_before"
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
home_after=$(mktemp)
home_listing >"$home_after"
if ! diff -u "$home_before" "$home_after" >/dev/null; then
  echo "the tests wrote into the home folder $HOME:"
  diff "$home_before" "$home_after" | grep '^[<>]' || true
  rm -f "$home_before" "$home_after"
  exit 1
fi
rm -f "$home_before" "$home_after"
echo "all tests passed"

#!/usr/bin/env bash
# Builds the fuzzers (clang's libFuzzer with AddressSanitizer and UBSan, on the
# plain logic) and runs one of them for as long as asked:
#   tools/fuzz.sh NAME [SECONDS]    NAME: a folder of tests/fuzz/corpus
#                                   (record, preset_text, name_filter,
#                                   preview_image, preset_values,
#                                   device_entries, paper_readout,
#                                   selection_frame, status_table)
# The test command runs each for a few seconds; this is for longer runs. New
# inputs it finds stay in build/fuzz/corpus/NAME; a crash leaves its input as
# build/fuzz/crash-..., to be replayed with build/fuzz/fuzz_NAME FILE and
# kept as a unit test case once fixed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
name=${1:?usage: tools/fuzz.sh NAME [SECONDS]}
seconds=${2:-60}
fuzz=${NORTW_FUZZ_BUILD:-build/fuzz}
[ -d "tests/fuzz/corpus/$name" ] || { echo "no fuzzer named $name" >&2; exit 2; }
cmake -S tests/fuzz -B "$fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$fuzz" --target "fuzz_$name"
mkdir -p "$fuzz/corpus/$name"
exec "$fuzz/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$fuzz/" \
  "$fuzz/corpus/$name" "tests/fuzz/corpus/$name"

#!/usr/bin/env bash
# Configures the cross tree: tools/configure-cross.sh <dir> [cmake options...]
# The toolchain file is given only when the tree is new: CMake keeps it, and
# naming it again makes CMake warn that the variable was not used.
set -euo pipefail
dir=$1; shift
top=$(cd "$(dirname "$0")/.." && pwd)
toolchain=()
[ -f "$dir/CMakeCache.txt" ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-i686.cmake")
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${toolchain[@]}" "$@" >/dev/null

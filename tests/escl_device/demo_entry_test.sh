#!/usr/bin/env bash
# tools/demo.sh --escl-device as a user starts it: the first line is the
# device's URL, the device answers there, and it ends by itself once idle
# (idle long enough that a loaded machine still reaches it before it stops).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
export NORTW_NATIVE_BUILD=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
timeout 120 bash "$top/tools/demo.sh" --escl-device --profile adf-duplex --idle-exit 8 >"$out/stdout" 2>"$out/stderr" &
pid=$!
for _ in $(seq 600); do
  [ -s "$out/stdout" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
url=$(head -1 "$out/stdout")
if ! [[ $url =~ ^http://127\.0\.0\.1:[0-9]+/eSCL$ ]]; then
  echo "no URL on the first line: '$url'"; cat "$out/stderr"; kill "$pid" 2>/dev/null; exit 1
fi
python3 - "$url" <<'PY'
import sys, urllib.request
caps = urllib.request.urlopen(sys.argv[1] + "/ScannerCapabilities", timeout=5).read().decode()
assert "AdfDuplexInputCaps" in caps, caps[:300]
PY
if ! wait "$pid"; then
  echo "the device did not end cleanly"; cat "$out/stderr"; exit 1
fi
grep -q "idle; the device stops" "$out/stderr" || { echo "no idle stop:"; cat "$out/stderr"; exit 1; }
echo "demo entry: $url answered and ended by itself"

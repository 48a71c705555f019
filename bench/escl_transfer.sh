#!/usr/bin/env bash
# Measured tool: one 300 dpi A4 colour page from the eSCL test device into
# the TWAIN application by memory transfer (under Wine, through the source
# manager, without the dialog), against scanimage with sane-airscan for the
# same page from the same device in the same run. Prints each run and the
# medians: wall time of whole programs (Wine's start is part of ours), and
# the acquisition alone as the application times it (enabling the source
# to the last image in hand; the capabilities were read when it opened).
#   bench/escl_transfer.sh [CROSS_BUILD] [NATIVE_BIN] [RUNS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cross=$(cd "${1:-$top/build/cross}" && pwd)
bin=${2:-$top/build/native/bin}
runs=${3:-5}
export WINEPREFIX="$cross/wineprefix"
work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
"$bin/vela-escl-device" --profile flatbed --quiet --idle-exit 300 >"$work/url" 2>/dev/null &
pid=$!
for _ in $(seq 100); do [ -s "$work/url" ] && break; sleep 0.05; done
url=$(head -n 1 "$work/url")
bash "$top/twain_ds/install-source.sh" "$WINEPREFIX" "$cross/bin/NorVela.ds" "$cross/bin/NorTwUI.dll" >/dev/null
mkdir -p "$work/sane" "$work/out"
printf 'airscan\n' >"$work/sane/dll.conf"
printf '[devices]\n"Vela Bench" = %s/, eSCL\n[options]\ndiscovery = disable\n' "$url" >"$work/sane/airscan.conf"
winout=$(bash "$top/tools/wine-run.sh" winepath -w "$work/out" 2>/dev/null | tr -d '\r')
wineserver -p 2>/dev/null || true  # one server for every run, as the tests keep it

ms() { date +%s%3N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ours=() theirs=() acquired=()
for i in $(seq "$runs"); do
  t0=$(ms)
  NORVELA_SIMULATOR=0 NORVELA_DEVICE="$url" bash "$top/tools/wine-run.sh" "$cross/bin/vela-twain-app.exe" --memory \
    --dpi 300 --pixel rgb --frame 0,0,8.2677,11.6929 --out "$winout" >"$work/app.log"
  t1=$(ms)
  SANE_CONFIG_DIR="$work/sane" HOME="$work" scanimage -d 'airscan:e0:Vela Bench' --format=pnm --mode Color \
    --resolution 300 -l 0 -t 0 -x 210 -y 297 >"$work/page.pnm"
  t2=$(ms)
  acq=$(sed -n 's/^acquired 1 image(s) in \([0-9.]*\) ms.*/\1/p' "$work/app.log" | tr -d '\r')
  [ -n "$acq" ] || { echo "run $i: the application did not acquire the page"; cat "$work/app.log"; exit 1; }
  ours+=($((t1 - t0))) theirs+=($((t2 - t1))) acquired+=("$acq")
  echo "run $i: twain app $((t1 - t0)) ms (acquisition $acq ms), scanimage $((t2 - t1)) ms"
done
echo "median: twain app $(printf '%s\n' "${ours[@]}" | median) ms" \
     "(acquisition $(printf '%s\n' "${acquired[@]}" | median) ms), scanimage $(printf '%s\n' "${theirs[@]}" | median) ms"

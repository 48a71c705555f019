#!/usr/bin/env bash
# Measured tool, three figures of the eSCL source under Wine:
# 1. One 300 dpi A4 colour page from the eSCL test device into the TWAIN
#    application by memory transfer (through the source manager, without the
#    dialog), against scanimage with sane-airscan for the same page from the
#    same device in the same run. Each run and the medians: wall time of
#    whole programs (Wine's start is part of ours), and the acquisition alone
#    as the application times it (enabling the source to the last image in
#    hand; the capabilities were read when it opened).
# 2. The source's decode and transfer of that page (PNG, and the same page as
#    JPEG) against WIC's decode alone of the same document.
# 3. The peak memory of a memory transfer of a 1200 dpi A4 colour page above
#    the open source (the application counts the rows and keeps none).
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
# The page's document as the device sends it: POST ScanJobs, GET NextDocument.
fetch() {  # URL DPI FORMAT FILE
  python3 - "$@" <<'PY'
import sys, urllib.parse, http.client
url, dpi, fmt, out = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
u = urllib.parse.urlsplit(url)
w, h = 2480, 3508  # A4 in 1/300 inch
body = ('<?xml version="1.0" encoding="UTF-8"?><scan:ScanSettings xmlns:scan="http://schemas.hp.com/imaging/escl/2011/05/03" '
        'xmlns:pwg="http://www.pwg.org/schemas/2010/12/sm"><pwg:Version>2.6</pwg:Version><pwg:ScanRegions><pwg:ScanRegion>'
        f'<pwg:Height>{h}</pwg:Height><pwg:Width>{w}</pwg:Width><pwg:XOffset>0</pwg:XOffset><pwg:YOffset>0</pwg:YOffset>'
        '<pwg:ContentRegionUnits>escl:ThreeHundredthsOfInches</pwg:ContentRegionUnits></pwg:ScanRegion></pwg:ScanRegions>'
        f'<pwg:InputSource>Platen</pwg:InputSource><scan:ColorMode>RGB24</scan:ColorMode><scan:XResolution>{dpi}</scan:XResolution>'
        f'<scan:YResolution>{dpi}</scan:YResolution><pwg:DocumentFormat>{fmt}</pwg:DocumentFormat></scan:ScanSettings>')
c = http.client.HTTPConnection(u.hostname, u.port, timeout=60)
c.request('POST', u.path + '/ScanJobs', body, {'Content-Type': 'text/xml'})
r = c.getresponse(); r.read()
job = urllib.parse.urlsplit(r.getheader('Location')).path
c = http.client.HTTPConnection(u.hostname, u.port, timeout=60)
c.request('GET', job + '/NextDocument')
r = c.getresponse()
open(out, 'wb').write(r.read())
c = http.client.HTTPConnection(u.hostname, u.port, timeout=60)
c.request('DELETE', job); c.getresponse().read()
PY
}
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

fetch "$url" 300 image/png "$work/page.png"
fetch "$url" 300 image/jpeg "$work/page.jpg"
for doc in page.png page.jpg; do
  bash "$top/tools/wine-run.sh" "$cross/bin/page_decode_cost.exe" "$(bash "$top/tools/wine-run.sh" winepath -w "$work/$doc" 2>/dev/null | tr -d '\r')" "$runs" | tr -d '\r'
done

# 1200 dpi from a device that offers it.
kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true
: >"$work/url"
"$bin/vela-escl-device" --profile range --quiet --idle-exit 300 >"$work/url" 2>/dev/null &
pid=$!
for _ in $(seq 100); do [ -s "$work/url" ] && break; sleep 0.05; done
url=$(head -n 1 "$work/url")
NORVELA_SIMULATOR=0 NORVELA_DEVICE="$url" bash "$top/tools/wine-run.sh" "$cross/bin/vela-twain-app.exe" --memory --measure \
  --dpi 1200 --pixel rgb --frame 0,0,8.2677,11.6929 | tr -d '\r' | grep -E '^(transfer|memory)' | sed 's/^/1200 dpi: /'

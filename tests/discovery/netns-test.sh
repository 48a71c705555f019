#!/usr/bin/env bash
# One network test of the discovery: two network namespaces of the test's
# own joined by a veth pair (IPv4 and IPv6 link-local), a responder in the
# one, our Winsock querier under Wine in the other. Nothing touches the
# machine's own interfaces; multicast stays on the pair.
#   netns-test.sh SCENARIO PROBE.EXE
# SCENARIO: basic, faults, late, duplicates, goodbye, ipv6only, cancel, close
# (the project's responder and the probe), avahi, avahi-local (Debian's
# avahi-daemon and the probe), avahi-scan (avahi announces the eSCL test
# device, which runs on the querier's loopback, and the TWAIN application
# acquires from it through the source with nothing configured) or vanish
# (the project's responder announces a device that is gone by the time the
# source opens it: the acquisition fails with its reason and writes nothing) or list (the
# listing of tools/demo.sh --twain --list: a configured device, then the
# found one) or switch (the eSCL core lists a configured test device and a
# found one, opens the found one in its place and lists both again).
# Needs root; exit 77 (skipped) without it.
set -euo pipefail
scenario=$1
probe=$2
top=$(cd "$(dirname "$0")/../.." && pwd)
binary=${NORTW_BINARY_DIR:?}
native=${NORTW_NATIVE_DIR:-$top/build/native}
responder=$native/tests/discovery/mdns_fault_responder
device=$native/bin/vela-escl-device
check=$native/bin/check-escl-page

skip() { echo "skipped: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "network namespaces need root"
command -v ip >/dev/null || skip "no ip command (iproute2)"
if [[ "$scenario" == avahi* ]]; then
  command -v avahi-daemon >/dev/null || skip "no avahi-daemon"
fi
for p in "$responder" "$device" "$check"; do
  [ -x "$p" ] || { echo "not built: $p (build the native tree first)"; exit 1; }
done

tag="nortwd$$"
nsr="${tag}r"   # the responder's
nsc="${tag}c"   # the querier's
work=$(mktemp -d)
export WINEPREFIX="$binary/wineprefix-netns"
export NORTW_WINE_CAPTURE=1
# The source and the probe search the network: here it is the namespace's.
export NORVELA_DISCOVERY=1
pids=()
cleanup() {
  set +e
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  # The namespace's own Wine server and anything else still inside.
  WINEPREFIX="$WINEPREFIX" timeout 10 wineserver -k 2>/dev/null
  for ns in "$nsr" "$nsc"; do
    for p in $(ip netns pids "$ns" 2>/dev/null); do kill -9 "$p" 2>/dev/null; done
    ip netns del "$ns" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT

ip netns add "$nsr" || skip "ip netns add failed (no network namespaces here)"
ip netns add "$nsc"
ip -n "$nsr" link add vr type veth peer name vc netns "$nsc"
for ns in "$nsr" "$nsc"; do
  ip netns exec "$ns" sysctl -qw net.ipv6.conf.all.accept_dad=0 net.ipv6.conf.default.accept_dad=0
  ip -n "$ns" link set lo up
done
ip -n "$nsr" addr add 10.77.0.1/24 dev vr
ip -n "$nsr" addr add fe80::a/64 dev vr nodad
ip -n "$nsc" addr add 10.77.0.2/24 dev vc
ip -n "$nsc" addr add fe80::c/64 dev vc nodad
ip -n "$nsr" link set vr up
ip -n "$nsc" link set vc up

# Waits (bounded) until a file holds a line matching a pattern.
wait_for() {
  local file=$1 pattern=$2 i
  for i in $(seq 1 100); do
    grep -q "$pattern" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "timed out waiting for '$pattern' in $file:"
  cat "$file"
  return 1
}

expected="Vela Test 1	Norvane Vela 3000	http://10.77.0.1:8080/eSCL"
probe_args=(--total-ms 2500)
case "$scenario" in
  goodbye) expected="" ;;
  ipv6only)
    # A link-local address carries the zone of the querier's interface.
    index=$(ip -n "$nsc" -o link show vc | cut -d: -f1)
    expected="Vela Test 1	Norvane Vela 3000	http://[fe80::a%25$index]:8080/eSCL" ;;
  cancel) probe_args=(--total-ms 20000 --cancel-after-ms 300) ;;
  close) probe_args=(--total-ms 20000 --close-after-ms 300) ;;
  avahi) expected="Vela Avahi	Norvane Vela 3000	http://10.77.0.1:8080/eSCL" ;;
  avahi-local) expected="Vela Avahi	Norvane Vela 3000	http://127.0.0.1:8080/eSCL" ;;
  list) expected="Office MFP	-	http://192.168.1.20:8080/eSCL
$expected" ;;
esac

# The eSCL test device on the querier's loopback, for the scans.
port=8080
if [ "$scenario" = avahi-scan ] || [ "$scenario" = vanish ] || [ "$scenario" = switch ]; then
  ip netns exec "$nsc" "$device" --profile flatbed --quiet --idle-exit 60 --max-requests 1000 \
    >"$work/url" 2>"$work/device.log" &
  device_pid=$!
  pids+=($device_pid)
  wait_for "$work/url" "^http"
  url=$(head -n 1 "$work/url")
  port=${url##*:}; port=${port%%/*}
  if [ "$scenario" = switch ]; then
    # The configured device; the announced one is the first.
    ip netns exec "$nsc" "$device" --profile flatbed --quiet --idle-exit 60 --max-requests 1000 \
      >"$work/url2" 2>"$work/device2.log" &
    pids+=($!)
    wait_for "$work/url2" "^http"
    configured_url=$(head -n 1 "$work/url2")
  fi
  if [ "$scenario" = vanish ]; then
    # Gone before the source opens it: its announcement stays.
    kill "$device_pid"; wait "$device_pid" 2>/dev/null || true
  fi
fi

if [[ "$scenario" == avahi* ]]; then
  # avahi-daemon without D-Bus on the pair's end only, its services from a
  # folder of ours mounted over /etc/avahi/services and its pid file in a
  # /run of its own: both mounts exist only in its mount namespace.
  mkdir -p "$work/services"
  cat >"$work/avahi-daemon.conf" <<EOF
[server]
host-name=velaavahi
domain-name=local
use-ipv4=yes
use-ipv6=yes
allow-interfaces=vr
enable-dbus=no
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
EOF
  host_name= mount_hosts=
  if [ "$scenario" = avahi-local ] || [ "$scenario" = avahi-scan ]; then
    # The device runs on the querier's loopback: announced under a host name
    # of its own whose address is 127.0.0.1 (a static host of avahi's).
    printf '127.0.0.1 velalocal.local\n' >"$work/hosts"
    host_name=$'\n    <host-name>velalocal.local</host-name>'
    mount_hosts="mount --bind '$work/hosts' /etc/avahi/hosts &&"
  fi
  cat >"$work/services/vela.service" <<EOF
<?xml version="1.0" standalone='no'?>
<!DOCTYPE service-group SYSTEM "avahi-service.dtd">
<service-group>
  <name>Vela Avahi</name>
  <service>
    <type>_uscan._tcp</type>$host_name
    <port>$port</port>
    <txt-record>txtvers=1</txt-record>
    <txt-record>ty=Norvane Vela 3000</txt-record>
    <txt-record>rs=eSCL</txt-record>
    <txt-record>uuid=0e5b3a8c-1f2d-4a6b-9c0d-112233445566</txt-record>
  </service>
</service-group>
EOF
  ip netns exec "$nsr" unshare -m sh -c "
    mount -t tmpfs tmpfs /run && mkdir -p /run/avahi-daemon &&
    mount --bind '$work/services' /etc/avahi/services && $mount_hosts
    exec avahi-daemon -f '$work/avahi-daemon.conf' --no-drop-root --no-chroot --no-rlimits --debug" \
    >"$work/responder.log" 2>&1 &
  pids+=($!)
  wait_for "$work/responder.log" "Server startup complete"
  # The service is registered once the host's name is established.
  wait_for "$work/responder.log" "Service \"Vela Avahi\" (.*) successfully established"
else
  addr4=10.77.0.1
  if [ "$scenario" = vanish ] || [ "$scenario" = switch ]; then addr4=127.0.0.1; fi
  ip netns exec "$nsr" "$responder" --if vr --addr4 "$addr4" --addr6 fe80::a --port "$port" \
    --scenario "$(case $scenario in cancel|close|vanish|list|switch) echo basic ;; *) echo "$scenario" ;; esac)" --life-ms 60000 \
    >"$work/responder.log" 2>&1 &
  pids+=($!)
  wait_for "$work/responder.log" "^ready"
fi

# The querier's Wine runs entirely inside its namespace: its server creates
# the sockets, so it must start there.
WINEPREFIX="$WINEPREFIX" timeout 10 wineserver -k 2>/dev/null || true
if [ "$scenario" = avahi-scan ] || [ "$scenario" = vanish ]; then
  # The source with nothing configured opens the first scanner it finds.
  ip netns exec "$nsc" bash "$top/twain_ds/install-source.sh" "$WINEPREFIX" "$binary/bin/NorVela.ds" \
    "$binary/bin/NorTwUI.dll" >/dev/null
  WINEPREFIX="$WINEPREFIX" timeout 10 wineserver -k 2>/dev/null || true
  mkdir -p "$work/out"
  winout=$(ip netns exec "$nsc" bash "$top/tools/wine-run.sh" winepath -w "$work/out" 2>/dev/null | tr -d '\r')
  WINEPREFIX="$WINEPREFIX" timeout 10 wineserver -k 2>/dev/null || true
  rc=0
  # The source's message boxes (why it cannot open) are answered and printed.
  ip netns exec "$nsc" env -u NORVELA_DEVICE NORVELA_SIMULATOR=0 timeout 90 \
    bash "$top/tools/wine-run.sh" "$binary/bin/vela-twain-app.exe" --out "$winout" --dpi 75 --pixel rgb \
    --answer-boxes no >"$work/app.log" 2>&1 || rc=$?
  grep -v '^source:' "$work/app.log" || true
  pages=$(find "$work/out" -name 'twain-*.bmp' | sort)
  count=$(printf '%s' "$pages" | grep -c . || true)
  if [ "$scenario" = vanish ]; then
    [ "$rc" -ne 0 ] || { echo "the acquisition succeeded from a device that is gone"; exit 1; }
    [ "$count" -eq 0 ] || { echo "$count pages from a device that is gone"; exit 1; }
    grep -q "cannot be reached" "$work/app.log" || { echo "the source did not say why it cannot open"; exit 1; }
    echo "the device that went away failed the acquisition with its reason, nothing written"
    exit 0
  fi
  [ "$rc" -eq 0 ] || { echo "the acquisition failed ($rc)"; tail -20 "$work/responder.log"; exit 1; }
  [ "$count" -eq 1 ] || { echo "$count pages, expected 1"; exit 1; }
  "$check" $pages --region 0,0,2550,3300 --dpi 75 --mode rgb --page 0
  echo "acquired from the device avahi announced"
  exit 0
fi

if [ "$scenario" = switch ]; then
  rc=0
  out=$(ip netns exec "$nsc" env -u DISPLAY NORVELA_DEVICE="$configured_url" timeout 60 \
    bash "$top/tools/wine-run.sh" "$binary/bin/discovery_core_probe.exe") || rc=$?
  echo "$out"
  [ $rc -eq 0 ] || { echo "the core probe failed ($rc)"; exit 1; }
  got=$(grep -P '^(search|opened|local)\t' <<<"$out" | tr -d '\r')
  # The configured device shows the name its capabilities give.
  configured_name="Norvane Vela eSCL test device (flatbed)"
  want="search	$configured_name	eSCL	$configured_url
search	Vela Test 1	Norvane Vela 3000	$url
opened	Vela Test 1
local	$configured_name	eSCL	$configured_url
local	Vela Test 1	Norvane Vela 3000	$url"
  if [ "$got" != "$want" ]; then
    echo "expected:"; echo "$want"; echo "found:"; echo "$got"
    exit 1
  fi
  echo "the core listed both, opened the found one and lists both again"
  exit 0
fi

rc=0
if [ "$scenario" = list ]; then
  # A device added by hand, in this prefix's registry only, beside the found one.
  key='HKCU\SOFTWARE\Norvane\Vela Series\Scan\NorVela\Devices'
  ip netns exec "$nsc" bash "$top/tools/wine-run.sh" reg delete "$key" /f >/dev/null 2>&1 || true
  ip netns exec "$nsc" bash "$top/tools/wine-run.sh" reg add "$key" /v "Office MFP" \
    /d "http://192.168.1.20:8080/eSCL" /f >/dev/null
  WINEPREFIX="$WINEPREFIX" timeout 10 wineserver -k 2>/dev/null || true
  # The program tools/demo.sh --twain --list runs, in this test's prefix.
  out=$(ip netns exec "$nsc" env -u DISPLAY timeout 60 bash "$top/tools/wine-run.sh" "$binary/bin/vela-devices.exe") || rc=$?
  ip netns exec "$nsc" bash "$top/tools/wine-run.sh" reg delete "$key" /f >/dev/null 2>&1 || true
else
  out=$(ip netns exec "$nsc" env -u DISPLAY timeout 60 bash "$top/tools/wine-run.sh" "$probe" "${probe_args[@]}") || rc=$?
fi
echo "$out"
[ $rc -eq 0 ] || { echo "the probe failed ($rc)"; cat "$work/responder.log" | tail -30; exit 1; }

if [ "$scenario" = cancel ]; then
  took=$(sed -n 's/^cancelled after \([0-9]*\) ms.*/\1/p' <<<"$out")
  [ -n "$took" ] || { echo "the search was not cancelled"; exit 1; }
  # Cancelled 300 ms in, a search of 20 s ended well before its time.
  [ "$took" -lt 5000 ] || { echo "the cancelled search ran on for $took ms"; exit 1; }
  echo "cancelled search ended after $took ms"
  exit 0
fi
if [ "$scenario" = close ]; then
  took=$(sed -n 's/^closed after \([0-9]*\) ms.*/\1/p' <<<"$out")
  [ -n "$took" ] && [ "$took" -lt 5000 ] || { echo "the directory's browse did not end when it closed"; exit 1; }
  echo "the directory closed its running browse after $took ms"
  exit 0
fi
found=$(grep -P '\t' <<<"$out" | tr -d '\r' || true)
if [ "$found" != "$expected" ]; then
  echo "expected:"; printf '%s\n' "${expected:-(no device)}"
  echo "found:"; printf '%s\n' "${found:-(no device)}"
  tail -40 "$work/responder.log"
  exit 1
fi
echo "found as expected: ${found:-no device}"

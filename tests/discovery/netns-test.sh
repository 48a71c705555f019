#!/usr/bin/env bash
# One network test of the discovery: two network namespaces of the test's
# own joined by a veth pair (IPv4 and IPv6 link-local), a responder in the
# one, our Winsock querier under Wine in the other. Nothing touches the
# machine's own interfaces; multicast stays on the pair.
#   netns-test.sh SCENARIO PROBE.EXE
# SCENARIO: basic, faults, late, duplicates, goodbye, ipv6only, cancel, close (the project's
# responder) or avahi (Debian's avahi-daemon). Needs root; exit 77 (skipped)
# without it.
set -euo pipefail
scenario=$1
probe=$2
top=$(cd "$(dirname "$0")/../.." && pwd)
binary=${NORTW_BINARY_DIR:?}
responder=${NORTW_NATIVE_DIR:-$top/build/native}/tests/discovery/mdns_fault_responder

skip() { echo "skipped: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "network namespaces need root"
command -v ip >/dev/null || skip "no ip command (iproute2)"
if [[ "$scenario" == avahi* ]]; then
  command -v avahi-daemon >/dev/null || skip "no avahi-daemon"
elif [ ! -x "$responder" ]; then
  echo "the responder is not built: $responder (build the native tree first)"
  exit 1
fi

tag="nortwd$$"
nsr="${tag}r"   # the responder's
nsc="${tag}c"   # the querier's
work=$(mktemp -d)
export WINEPREFIX="$binary/wineprefix-netns"
export NORTW_WINE_CAPTURE=1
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
esac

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
  if [ "$scenario" = avahi-local ]; then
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
    <port>8080</port>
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
  ip netns exec "$nsr" "$responder" --if vr --addr4 10.77.0.1 --addr6 fe80::a \
    --scenario "$(case $scenario in cancel|close) echo basic ;; *) echo "$scenario" ;; esac)" --life-ms 30000 \
    >"$work/responder.log" 2>&1 &
  pids+=($!)
  wait_for "$work/responder.log" "^ready"
fi

# The querier's Wine runs entirely inside its namespace: its server creates
# the sockets, so it must start there.
WINEPREFIX="$WINEPREFIX" timeout 10 wineserver -k 2>/dev/null || true
rc=0
out=$(ip netns exec "$nsc" env -u DISPLAY timeout 60 bash "$top/tools/wine-run.sh" "$probe" "${probe_args[@]}") || rc=$?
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

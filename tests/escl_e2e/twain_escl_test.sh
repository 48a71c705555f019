#!/usr/bin/env bash
# One acquisition from the eSCL test device through Wine's source manager
# with the project's TWAIN application, checked from outside: how many pages
# were written, that each is the test page for what was asked (pixels), and
# that the device holds no job that is still open afterwards.
#   twain_escl_test.sh CROSS NATIVE_BIN PROFILE EXPECT MODE DPI [app options...]
# EXPECT: the number of pages, or "fail" for a job that must fail without
# any page. MODE: rgb, gray or bw. The region is the application's default
# (the whole Letter page). For the tls profile ESCL_PIN says what the user's
# store holds for the device's self-signed certificate: right, wrong or none
# (then the application answers the question with --answer-boxes);
# ESCL_EXPECT_TEXT is a text the application's output must hold (a message
# box's, with --answer-boxes); ESCL_REGION the region the device must be
# asked for without the dialog (the whole Letter page unless set);
# ESCL_STALL_MS the source's stall timeout for the case, ESCL_RETRY_MS its
# delay before a retry after 503; ESCL_TOLERANCE how far a channel may be
# off (JPEG pages); ESCL_EXPECT_JOB a text the device's job listing must hold
# (a job's state or name); ESCL_NETWORK_DIALOG=1 chooses the network dialog
# for the device in the registry; ESCL_DEVICE_ARGS more options for the
# device (--page-delay-ms N). Whatever the case, the application must end with
# as many top-level windows as it had before it opened the source.
set -euo pipefail
cross=$1 bin=$2 profile=$3 expect=$4 mode=$5 dpi=$6
shift 6
top=$(cd "$(dirname "$0")/../.." && pwd)
device="$bin/vela-escl-device" check="$bin/check-escl-page"
for p in "$device" "$check"; do
  [ -x "$p" ] || { echo "missing $p: build the native tree first (tools/test.sh does)"; exit 1; }
done
work=$(mktemp -d "$cross/escl-e2e.XXXXXX")
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

tls=()
if [ "$profile" = tls ]; then
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" -days 2 \
    -subj "/CN=vela-test" >/dev/null 2>&1
  tls=(--tls "$work/cert.pem" "$work/key.pem")
fi
# ESCL_LISTEN=::1 puts the device on IPv6 loopback.
listen=${ESCL_LISTEN:-127.0.0.1}
tls+=(--listen "$listen")
read -r -a device_args <<<"${ESCL_DEVICE_ARGS:-}"
"$device" --profile "$profile" --quiet --idle-exit 120 --max-requests 1000 ${tls[@]+"${tls[@]}"} \
  ${device_args[@]+"${device_args[@]}"} \
  >"$work/url" 2>"$work/device.log" &
pid=$!
for _ in $(seq 100); do [ -s "$work/url" ] && break; sleep 0.05; done
url=$(head -n 1 "$work/url")
[ -n "$url" ] || { echo "the test device did not start"; cat "$work/device.log"; exit 1; }
port=${url##*:}; port=${port%%/*}

# The jobs the device has seen, open and closed, over plain bash.
jobs() {
  local request="GET /test/jobs HTTP/1.0\r\nHost: localhost:$port\r\n\r\n"
  if [ "$profile" = tls ]; then
    printf "$request" | timeout 10 openssl s_client -quiet -connect "127.0.0.1:$port" 2>/dev/null | sed '1,/^\r\{0,1\}$/d'
    return
  fi
  exec 3<>"/dev/tcp/$listen/$port"
  printf "$request" >&3
  sed '1,/^\r\{0,1\}$/d' <&3
  exec 3<&-
}

winout=$(bash "$top/tools/wine-run.sh" winepath -w "$work" 2>/dev/null | tr -d '\r')
# Every case starts from nothing the source remembers of an earlier one.
bash "$top/tools/wine-run.sh" reg delete 'HKCU\SOFTWARE\Norvane\Vela Series\Scan\NorVela\Devices' /f >/dev/null 2>&1 || true
source_key='HKCU\SOFTWARE\Norvane\Vela Series\Scan\NorVela'
if [ "${ESCL_NETWORK_DIALOG:-}" = 1 ]; then
  # The device is named by its URL: its key's name has no backslash.
  bash "$top/tools/wine-run.sh" reg add "$source_key\\Devices\\$url" /v NetworkDialog /t REG_DWORD /d 1 /f >/dev/null
fi
for value in StallTimeoutMs:${ESCL_STALL_MS:-} RetryDelayMs:${ESCL_RETRY_MS:-}; do
  bash "$top/tools/wine-run.sh" reg delete "$source_key" /v "${value%%:*}" /f >/dev/null 2>&1 || true
  if [ -n "${value#*:}" ]; then
    bash "$top/tools/wine-run.sh" reg add "$source_key" /v "${value%%:*}" /t REG_DWORD /d "${value#*:}" /f >/dev/null
  fi
done
pins='HKCU\SOFTWARE\Norvane\Vela Series\Scan\NorVela\Certificates'
if [ "$profile" = tls ]; then
  bash "$top/tools/wine-run.sh" reg delete "$pins" /f >/dev/null 2>&1 || true
  fingerprint=$(openssl x509 -in "$work/cert.pem" -noout -fingerprint -sha256 | cut -d= -f2)
  case ${ESCL_PIN:-none} in
    right) bash "$top/tools/wine-run.sh" reg add "$pins" /v "127.0.0.1:$port" /d "$fingerprint" /f >/dev/null ;;
    wrong) bash "$top/tools/wine-run.sh" reg add "$pins" /v "127.0.0.1:$port" /d "00:11:22" /f >/dev/null ;;
  esac
fi
rc=0 status=0
NORVELA_SIMULATOR=0 NORVELA_DEVICE="$url" timeout 90 bash "$top/tools/wine-run.sh" "$cross/bin/vela-twain-app.exe" \
  --out "$winout" --dpi "$dpi" --pixel "$mode" "$@" >"$work/app.log" 2>&1 || rc=$?
grep -v '^source:' "$work/app.log" || true

listing=$(jobs)
echo "$listing"
# The region the device was asked for: the whole Letter page without the
# dialog; with it, the dialog's selection in its own pixels.
region=$(sed -n 's/.* x=\([0-9]*\) y=\([0-9]*\) w=\([0-9]*\) h=\([0-9]*\).*/\1,\2,\3,\4/p' <<<"$listing" | tail -n 1)
if [ -n "${ESCL_EXPECT_TEXT:-}" ] && ! grep -qF "$ESCL_EXPECT_TEXT" "$work/app.log"; then
  echo "the output does not say: $ESCL_EXPECT_TEXT"
  status=1
fi
read -r before after < <(sed -n 's/^top-level windows: \([0-9]*\) before the source, \([0-9]*\) after.*/\1 \2/p' \
  "$work/app.log" | tr -d '\r'; echo) || true
if [ -n "${before:-}" ] && [ "$before" != "$after" ]; then
  echo "windows left behind: $before top-level windows before the source, $after after"
  status=1
fi
if [ -n "${ESCL_EXPECT_JOB:-}" ] && ! grep -qF "$ESCL_EXPECT_JOB" <<<"$listing"; then
  echo "the device's jobs do not show: $ESCL_EXPECT_JOB"
  status=1
fi
if [ "$profile" = tls ] && [ "${ESCL_PIN:-none}" = none ] && [ "$expect" != fail ]; then
  # Accepted once: the fingerprint is stored for the device.
  stored=$(bash "$top/tools/wine-run.sh" reg query "$pins" /v "127.0.0.1:$port" 2>/dev/null | tr -d '\r' || true)
  grep -qF "$fingerprint" <<<"$stored" || { echo "the accepted fingerprint was not stored"; status=1; }
fi
pages=$(find "$work" -name 'twain-*.bmp' | sort)
count=$(printf '%s' "$pages" | grep -c . || true)
if [ "$expect" = fail ]; then
  [ "$rc" -ne 0 ] || { echo "the application succeeded where the job must fail"; status=1; }
  [ "$count" -eq 0 ] || { echo "$count pages written by a failed job"; status=1; }
else
  [ "$rc" -eq 0 ] || { echo "the application failed ($rc)"; status=1; }
  [ "$count" -eq "$expect" ] || { echo "$count pages, expected $expect"; status=1; }
  case " $* " in
    *" --press-preview "*)
      # The preview scanned the whole platen before the scan.
      grep -q 'dpi=75 x=0 y=0 w=2550 h=3508 ' <<<"$listing" || { echo "no preview of the whole platen"; status=1; } ;;
  esac
  case " $* " in
    *" --ui "*) ;;
    *) want=${ESCL_REGION:-0,0,2550,3300}
       [ "$region" = "$want" ] || { echo "the device was asked for $region, not $want"; status=1; } ;;
  esac
  n=0
  for f in $pages; do
    "$check" "$f" --region "$region" --dpi "$dpi" --mode "$mode" --page "$n" --tolerance "${ESCL_TOLERANCE:-0}" || status=1
    n=$((n + 1))
  done
fi
if grep -q ' open ' <<<"$listing"; then
  echo "the device still holds an open job"
  status=1
fi
exit $status

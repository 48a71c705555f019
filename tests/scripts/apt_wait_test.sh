#!/usr/bin/env bash
# The install waits while another package manager run holds the lock, and
# gives up with a clear message once its time is over.
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
. "$top/tools/apt-wait.sh"
fail=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A stand-in for apt-get that is locked out for the first N calls.
fake() {
  local n; n=$(cat "$work/calls" 2>/dev/null || echo 0); echo $((n + 1)) >"$work/calls"
  if [ "$n" -lt "$LOCKED_CALLS" ]; then
    echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
    return 100
  fi
  [ "$FAIL_AFTER" = 1 ] && { echo "E: Unable to locate package nosuch" >&2; return 100; }
  return 0
}

check() {  # name locked-calls fail-after wait expect-rc expect-calls expect-text
  rm -f "$work/calls"
  LOCKED_CALLS=$2 FAIL_AFTER=$3 NORTW_APT_LOCK_WAIT=$4 NORTW_APT_LOCK_PAUSE=0.1 apt_wait fake 2>"$work/err"
  local rc=$? calls; calls=$(cat "$work/calls")
  if [ $rc -ne "$5" ] || { [ "$6" != - ] && [ "$calls" -ne "$6" ]; } ||
     { [ -n "$7" ] && ! grep -q "$7" "$work/err"; } ||
     [ "$(grep -c 'holds its lock' "$work/err")" -gt 1 ]; then
    echo "FAIL $1: rc $rc (want $5), calls $calls (want $6), stderr:"; cat "$work/err"; fail=1
  else
    echo "ok   $1"
  fi
}

# name, calls locked out, fails after, wait limit, exit status, calls ("-": any), stderr holds
check "a free lock: one call"           0    0 5 0   1 ''
check "a held lock is waited for, once" 3    0 5 0   4 'holds its lock (updates at boot?); waiting for it, at most 5 s'
check "other errors are not retried"    0    1 5 100 1 'Unable to locate package'
check "a lock held too long: give up"   1000 0 1 100 - 'still busy after 1 s'
exit $fail

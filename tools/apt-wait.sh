# Sourced by install-deps.sh. apt_wait CMD...: runs a package manager command;
# while another run holds the package manager's lock (a fresh machine runs its
# updates at boot) it says so once and tries again, for at most
# NORTW_APT_LOCK_WAIT seconds (default 600), then fails with a clear message.
apt_wait() {
  local limit=${NORTW_APT_LOCK_WAIT:-600} pause=${NORTW_APT_LOCK_PAUSE:-5}
  local deadline=$(( $(date +%s) + limit )) told=0 err rc
  err=$(mktemp)
  while :; do
    rc=0
    "$@" 2>"$err" || rc=$?
    if [ $rc -eq 0 ]; then rm -f "$err"; return 0; fi
    if ! grep -qiE 'could not get lock|unable to (acquire|lock)|lock.* (held|locked)' "$err"; then
      cat "$err" >&2; rm -f "$err"; return $rc
    fi
    if [ "$(date +%s)" -ge "$deadline" ]; then
      cat "$err" >&2; rm -f "$err"
      echo "install: the package manager was still busy after ${limit} s; run this again once it has finished" >&2
      return $rc
    fi
    if [ $told -eq 0 ]; then
      echo "install: another package manager run holds its lock (updates at boot?); waiting for it, at most ${limit} s" >&2
      told=1
    fi
    sleep "$pause"
  done
}

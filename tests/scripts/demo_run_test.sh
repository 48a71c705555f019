#!/usr/bin/env bash
# The demo as a user runs it, through demo/run-demo.sh: every failing option
# ends within seconds with a line that says why and an exit status not 0; a
# bad command line stops after the usage text; --out is honoured.
#   demo_run_test.sh <cross build dir>     (inside the test command's Xvfb)
set -uo pipefail
cross=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
export WINEPREFIX="$cross/wineprefix"
run_demo="$top/demo/run-demo.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

# expect NAME STATUS SECONDS PATTERN [!ABSENT] -- COMMAND...: the command ends
# within SECONDS with STATUS, and its output matches every PATTERN (extended
# regular expressions) and no !ABSENT.
expect() {
  local name=$1 want=$2 limit=$3; shift 3
  local pats=()
  while [ "$1" != -- ]; do pats+=("$1"); shift; done
  shift
  local start rc=0 took
  start=$(date +%s)
  timeout $((limit + 30)) "$@" >"$work/out" 2>&1 </dev/null || rc=$?
  took=$(( $(date +%s) - start ))
  local bad=""
  [ $rc -eq "$want" ] || bad="exit status $rc, not $want"
  [ $took -le "$limit" ] || bad="$bad; took $took s, more than $limit s"
  for p in "${pats[@]}"; do
    if [ "${p#!}" != "$p" ]; then
      grep -qE -- "${p#!}" "$work/out" && bad="$bad; output has \"${p#!}\""
    else
      grep -qE -- "$p" "$work/out" || bad="$bad; output lacks \"$p\""
    fi
  done
  if [ -n "$bad" ]; then
    echo "FAIL $name: ${bad#; }"; sed 's/^/    | /' "$work/out"; fail=1
  else
    echo "ok   $name ($took s)"
  fi
}

tour=(bash "$run_demo" "$cross" --tour --no-shots --step-ms 20)

# Failing devices: the box is answered and named, the step is named.
expect "--open-fails" 1 20 'answered the message box "Fehler": "Gerät ist nicht online" with OK' \
  'step 1 \(the dialog opens\) did not complete' 'the tour failed' -- "${tour[@]}" --open-fails
expect "--open-fails, modal" 1 20 'answered the message box' 'step 1 \(the dialog opens\) did not complete' \
  -- "${tour[@]}" --modal --open-fails
expect "--enum-fails" 1 30 'step 2 \(Preview: the preview arrives\) did not complete' -- "${tour[@]}" --enum-fails

# The output folder: a file is refused at once, a scan that cannot be
# written is shown in a box and fails the run.
touch "$work/a-file"
expect "--out names a file" 1 20 'is a file, not a folder' '!showing the local scan dialog' -- "${tour[@]}" --out "$work/a-file"
mkdir -p "$work/blocked/scan-0001.bmp"
expect "scan cannot be written" 1 40 'answered the message box "Vela Demo-Datenquelle": "The scan could not be written' \
  'did not complete: the scan could not be written' -- "${tour[@]}" --out "$work/blocked"

# A missing folder, relative to where the user stands, is created; three
# scanners are three.
mkdir -p "$work/here"
expect "--out ../new/deeper, --scanners 3" 0 60 'the scanner list shows 3 scanners' 'tour: closing the dialog' \
  'are in .*/new/deeper' -- env NORTW_CALLER_DIR="$work/here" bash "$run_demo" "$cross" --tour --no-shots \
  --step-ms 20 --scanners 3 --out ../new/deeper
[ -s "$work/new/deeper/scan-0001.bmp" ] || { echo "FAIL: no scan-0001.bmp in the new folder"; fail=1; }

# The command line: each number's last value in and first value out, other
# mistakes; a bad option ends after the usage text, announcing nothing.
while IFS='|' read -r args want; do
  args=${args% *}; args=${args%% }; want=${want# }
  if [ "$want" = in ]; then
    expect "accepted: $args" 0 20 '^usage: vela-demo' -- bash "$run_demo" "$cross" $args --help
  else
    expect "refused: $args" 2 20 "$want" '^usage: vela-demo' '!are in' '!showing' -- "${tour[@]}" $args
  fi
done <<'CASES'
--scanners 0 | in
--scanners -1 | takes a number from 0 to 20, not "-1"
--scanners 20 | in
--scanners 21 | takes a number from 0 to 20, not "21"
--scanners 99999 | takes a number from 0 to 20, not "99999"
--step-ms 1 | in
--step-ms 0 | takes a number from 1 to 10000, not "0"
--step-ms 10000 | in
--step-ms 10001 | takes a number from 1 to 10000, not "10001"
--step-ms abc | takes a number from 1 to 10000, not "abc"
--step-ms 5x | takes a number from 1 to 10000, not "5x"
--step-ms | --step-ms needs a value
--bogus | unknown option --bogus
CASES

# --help describes every option, from its first line on.
expect "--help" 0 20 '^usage: vela-demo' -- bash "$run_demo" "$cross" --help
for o in --out --tour --no-shots --network --modal --step-ms --scanners --no-default-device --open-fails \
         --enum-fails --help; do
  grep -qE "^  $o( |$)" "$work/out" || { echo "FAIL: --help does not describe $o"; fail=1; }
done

# tools/demo.sh --help answers at once, before any install or build, with
# its own options and the demo host's; --help anywhere on the line.
expect "demo.sh --help" 0 2 '^usage: tools/demo.sh' '^  --screen-dpi N' '^  --network' '!demo: building' \
  -- bash "$top/tools/demo.sh" --twain --out x --help

# The TWAIN application that acquires nothing says so and fails; images of
# an earlier run stay.
mkdir -p "$work/twain"
touch "$work/twain/twain-0001.bmp"
expect "twain: nothing acquired" 2 30 'no image was acquired' '!the acquired images are in' \
  -- env NORTW_CALLER_DIR="$work" bash "$top/twain_app/run-twain-app.sh" "$cross" --out twain --pixel none
[ -e "$work/twain/twain-0001.bmp" ] || { echo "FAIL: the earlier image was deleted"; fail=1; }

# Without a display the demo says so.
expect "no display" 1 20 'no display: DISPLAY is not set' -- \
  env -u DISPLAY bash "$top/tools/wine-run.sh" "$cross/bin/vela-demo.exe" --no-shots --out "Z:${work//\//\\}"

# On a machine without a display the tour runs in an Xvfb of its own.
expect "no display: tour under Xvfb" 1 40 'step 1 \(the dialog opens\) did not complete' '!X connection' \
  -- env -u DISPLAY bash "$run_demo" "$cross" --open-fails
# That run ended the prefix's server; the next programs want a kept one.
wineserver -p 2>/dev/null || true
exit $fail

#!/usr/bin/env bash
# Reads the export and import tables back from the built NorTwUI.dll:
#   tools/check-dll.sh <path to NorTwUI.dll>
# The six exports must sit at ordinals 1 to 6 under their undecorated names,
# and the DLL may import only from system DLLs, so a data source can load it
# without any runtime beside it.
set -euo pipefail
dll=${1:?usage: check-dll.sh <path to NorTwUI.dll>}
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
dump=$("$objdump" -p "$dll")
fail=0

# Export table: "Ordinal Base" and "[Ordinal/Name Pointer] Table" lines of
# the form "[   0] CreateUIInstance", where the number is ordinal - base.
base=$(awk '/^Ordinal Base/ {print $3; exit}' <<<"$dump")
if [ -z "$base" ]; then
  echo "no export table" >&2
  exit 1
fi
exports=$(awk -v base="$base" '
  /^\[Ordinal\/Name Pointer\] Table/ {on = 1; next}
  on && /^[[:space:]]*\[[[:space:]]*[0-9]+\]/ {
    line = $0; sub(/^[[:space:]]*\[[[:space:]]*/, "", line)
    n = line; sub(/\].*/, "", n)
    name = line; sub(/^[0-9]+\][[:space:]]*/, "", name)
    print n + base, name; next
  }
  on && NF == 0 {on = 0}' <<<"$dump" | sort -n)

expected="1 CreateUIInstance
2 DestroyUIInstance
3 ImportDefaultPreset
4 GetMainDialog
5 GetMfpDiscoveryDialog
6 GetScanDialog"
if [ "$exports" != "$expected" ]; then
  echo "exports differ from the fixed ordinals:" >&2
  diff <(echo "$expected") <(echo "$exports") >&2 || true
  fail=1
fi
# "Number in: Export Address Table 00000006": no export beyond the six.
count=$(awk '/Export Address Table[[:space:]]+[0-9a-fA-F]+$/ {print $NF; exit}' <<<"$dump")
if [ -n "$count" ] && [ $((16#$count)) -ne 6 ]; then
  echo "the export address table has $((16#$count)) entries, not 6" >&2
  fail=1
fi

# Import table: only DLLs every Windows has.
allowed=" kernel32.dll user32.dll gdi32.dll advapi32.dll comctl32.dll comdlg32.dll shell32.dll ole32.dll oleaut32.dll msvcrt.dll shlwapi.dll uxtheme.dll winspool.drv version.dll hhctrl.ocx "
imports=$(awk '/DLL Name:/ {print $3}' <<<"$dump")
if [ -z "$imports" ]; then
  echo "no import table" >&2
  fail=1
fi
for d in $imports; do
  lower=$(tr 'A-Z' 'a-z' <<<"$d")
  case "$allowed" in
    *" $lower "*) ;;
    *) echo "imports $d, which is not a system DLL" >&2; fail=1 ;;
  esac
done

if [ $fail -eq 0 ]; then
  echo "exports:"; sed 's/^/  /' <<<"$exports"
  echo "imports: $(tr '\n' ' ' <<<"$imports")"
fi
exit $fail

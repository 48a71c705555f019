#!/usr/bin/env bash
# Builds what the demo runs and runs it: the demo host, a stand-in data source
# that loads NorTwUI.dll and shows its scan dialog, or with --twain our TWAIN
# application through the source manager. On a display it runs there; without
# one (a server, CI) it runs an unattended tour under Xvfb and leaves
# screenshots and the scanned image in the output folder.
# --help prints the options at once, before anything is installed or built.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  cat <<'EOF'
usage: tools/demo.sh [--twain] [--tour] [--out DIR] [--screen-dpi N] [options]
       tools/demo.sh --escl-device [device options]

Installs what is missing, builds what the chosen program needs (quietly: the
build's output is shown only when it fails) and runs it.

  --twain          acquire through the TWAIN source manager with our source's
                   dialog (vela-twain-app) instead of the demo host; the
                   images go to out/twain/ or the folder --out names, after
                   the ones already there; the other options are then the
                   TWAIN run's (--device URL, --no-dialog, --resolution DPI,
                   --mode color|gray|bw, --source flatbed|feeder, --area
                   L,T,W,H in mm; twain_app/run-twain-app.sh)
  --tour           run the demo host's unattended tour on your display
  --out DIR        folder for the scanned images, relative to where you run
                   the command (created when missing); default out/demo/
  --screen-dpi N   show the dialogs at N dpi (72 to 480; a Wine prefix of its
                   own per DPI)
  --escl-device [--profile NAME] [--port N]
                   first on the line: start the eSCL test device on a
                   loopback port instead (builds only the device)
  --help           this text

Environment:
  NORTW_JOBS=N          build jobs (default: the number of processors, at most 8)
  NORTW_CROSS_BUILD=DIR the cross build tree (default build/cross)

The demo host's own options:
EOF
  # demo/usage.txt after its heading, without the options this script has
  # described above.
  awk 'NR == 1, /^$/ { next }
       /^  --/ { skip = ($1 == "--out" || $1 == "--tour" || $1 == "--help") }
       /^$/ { skip = 0 }
       !skip' "$top/demo/usage.txt"
}

# --escl-device: the eSCL test device on a loopback port, a scanner to try
# the project with; builds only the device. The rest of the line is its own.
if [ "${1:-}" = "--escl-device" ]; then
  shift
  export NORTW_CALLER_DIR="$PWD"
  cd "$top"
  exec bash tools/escl-device/run-device.sh "$@"
fi

twain=0
args=()
for a in "$@"; do
  case "$a" in
    --help|-h) usage; exit 0 ;;
    --twain) twain=1 ;;
    *) args+=("$a") ;;
  esac
done

# A relative --out is meant from where the user stands.
export NORTW_CALLER_DIR="$PWD"
cd "$top"
bash tools/install-deps.sh
cross=${NORTW_CROSS_BUILD:-build/cross}
jobs=${NORTW_JOBS:-$(( $(nproc) > 8 ? 8 : $(nproc) ))}
case "$jobs" in ''|*[!0-9]*|0) echo "demo: NORTW_JOBS must be a number above 0" >&2; exit 2 ;; esac

# Only what the program needs; the whole output goes to a log that is shown
# when the build fails.
if [ $twain -eq 1 ]; then targets=(vela-twain-app NorVela NorTwUI); else targets=(vela-demo NorTwUI); fi
mkdir -p "$cross"
log="$cross/demo-build.log"
echo "demo: building ${targets[*]} in $cross ($jobs jobs)"
if ! { bash tools/configure-cross.sh "$cross" && cmake --build "$cross" -j "$jobs" --target "${targets[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "demo: the build failed (the output above is in $log)" >&2
  exit 1
fi
export WINEPREFIX="$top/$cross/wineprefix"
if [ $twain -eq 1 ]; then
  exec bash "$top/twain_app/run-twain-app.sh" "$top/$cross" ${args[@]+"${args[@]}"}
fi
exec bash "$top/demo/run-demo.sh" "$top/$cross" ${args[@]+"${args[@]}"}

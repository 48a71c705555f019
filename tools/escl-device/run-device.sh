#!/usr/bin/env bash
# Builds the eSCL test device if needed and starts it on a loopback port:
#   bash tools/demo.sh --escl-device [--profile NAME] [--port N] [device options]
# The first line it prints is the device's URL. The profile tls gets a fresh
# self-signed certificate in the build tree.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
cd "$top"
bash tools/install-deps.sh
native=${NORTW_NATIVE_BUILD:-build/native}
case "$native" in /*) ;; *) native="$top/$native" ;; esac
if [ ! -f "$native/CMakeCache.txt" ]; then
  cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNORTW_WERROR=ON >/dev/null
fi
jobs=${NORTW_JOBS:-$(( $(nproc) > 8 ? 8 : $(nproc) ))}
cmake --build "$native" -j "$jobs" --target vela-escl-device >/dev/null

args=() profile=flatbed tls=()
while [ $# -gt 0 ]; do
  case "$1" in
    --profile) profile=${2:?--profile needs a name}; shift 2 ;;
    --tls) tls=(--tls "${2:?}" "${3:?}"); shift 3 ;;
    *) args+=("$1"); shift ;;
  esac
done
if [ "$profile" = tls ] && [ ${#tls[@]} -eq 0 ]; then
  dir="$native/escl-device-tls"
  mkdir -p "$dir"
  # The key is readable by its owner only from the start.
  (umask 077 && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 30 \
    -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1,IP:::1 \
    -keyout "$dir/key.pem" -out "$dir/cert.pem" 2>/dev/null)
  echo "self-signed certificate $dir/cert.pem, $(openssl x509 -in "$dir/cert.pem" -noout -fingerprint -sha256)" >&2
  tls=(--tls "$dir/cert.pem" "$dir/key.pem")
fi
echo "eSCL test device, profile $profile; it ends after an hour without requests (Ctrl-C ends it now)" >&2
exec "$native/bin/vela-escl-device" --profile "$profile" --idle-exit 3600 ${tls[@]+"${tls[@]}"} ${args[@]+"${args[@]}"}

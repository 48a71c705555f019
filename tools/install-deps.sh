#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine, only what is
# missing; safe to run again.
set -euo pipefail
. "$(dirname "$0")/apt-wait.sh"

need_i386=0
dpkg --print-foreign-architectures | grep -qx i386 || need_i386=1

pkgs=(
  cmake ninja-build g++ make
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  mingw-w64 g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  wine wine32:i386
  libxrender1:i386 libxrandr2:i386 libxi6:i386 libxcursor1:i386
  libxcomposite1:i386 libxinerama1:i386 libxfixes3:i386 libxext6:i386
  libfreetype6:i386 libfontconfig1:i386
  xvfb xauth x11-utils imagemagick
  clang lld
  fonts-dejavu-core fonts-liberation fonts-wine
  python3 locales
  # The eSCL test device, and sane-airscan to check it with.
  pkg-config libcpp-httplib-dev libpugixml-dev libpng-dev libjpeg-dev libssl-dev openssl
  sane-utils sane-airscan
)

# The locales the tests run under: Wine takes its user locale (and with it
# the ANSI code page) from LC_ALL. German for the locale rules, Japanese (932)
# and Russian (1251) for texts that must not pass through the code page.
test_locales=(de_DE ja_JP ru_RU)
ensure_locale() {
  local have missing_locales=() l
  have=$(locale -a 2>/dev/null || true)
  for l in "${test_locales[@]}"; do
    grep -qi "^$l\.utf-\?8\$" <<<"$have" || missing_locales+=("$l")
  done
  [ ${#missing_locales[@]} -eq 0 ] && return 0
  SUDO=; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  for l in "${missing_locales[@]}"; do
    if ! grep -q "^$l.UTF-8 UTF-8" /etc/locale.gen 2>/dev/null; then
      echo "$l.UTF-8 UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    fi
  done
  $SUDO locale-gen >/dev/null
}

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then ensure_locale; exit 0; fi

SUDO=
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
if [ $need_i386 -eq 1 ]; then
  apt_wait $SUDO dpkg --add-architecture i386
fi
echo "installing: ${missing[*]}"
apt_wait $SUDO apt-get update -qq
apt_wait $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
ensure_locale

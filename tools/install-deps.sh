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
  # The discovery's network tests: namespaces, and a real DNS-SD responder.
  iproute2 avahi-daemon
  # pugixml for the eSCL core (its source package, through dpkg-dev, for the i686 tree).
  dpkg-dev
  # The eSCL test device, and sane-airscan to check it with.
  pkg-config libcpp-httplib-dev libpugixml-dev libpng-dev libjpeg-dev libssl-dev openssl
  sane-utils sane-airscan
  # zlib for the PNG row reader: natively, and built for Windows for the i686 tree.
  zlib1g-dev libz-mingw-w64-dev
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

# The i686 data source builds pugixml from Debian's source package: a
# deb-src entry of our own (the mirror and key of the machine's own Debian
# entry), with apt's lists kept beside it, so the machine's sources stay as
# they are. apt-get source checks the files against the signed index.
pugixml_source() {
  local deps top
  top=$(cd "$(dirname "$0")/.." && pwd)
  deps="$top/build/deps"
  compgen -G "$deps/pugixml-*/src/pugixml.cpp" >/dev/null && return 0
  local uri suite key
  read -r uri suite key < <(debian_entry) || true
  if [ -z "${uri:-}" ]; then
    echo "install: no Debian entry in /etc/apt to take the pugixml source from" >&2
    return 1
  fi
  mkdir -p "$deps/apt/lists/partial"
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n' "$uri" "$suite" "$key" \
    >"$deps/apt/pugixml-src.sources"
  local opts=(-o "Dir::Etc::SourceList=$deps/apt/pugixml-src.sources" -o "Dir::Etc::SourceParts=$deps/apt/none"
              -o "Dir::State::Lists=$deps/apt/lists" -o "APT::Sandbox::User=root")
  echo "install: fetching Debian's pugixml source package"
  apt_wait apt-get -qq "${opts[@]}" update
  (cd "$deps" && apt_wait apt-get -qq "${opts[@]}" source pugixml >/dev/null)
  compgen -G "$deps/pugixml-*/src/pugixml.cpp" >/dev/null
}

# The URI, suite and key of the machine's main Debian entry (deb822 or
# one-line form).
debian_entry() {
  {
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      awk 'BEGIN { RS = ""; FS = "\n" }
        {
          uri = ""; suite = ""; types = ""; key = "/usr/share/keyrings/debian-archive-keyring.gpg"
          for (i = 1; i <= NF; i++) {
            if ($i ~ /^Types:/) types = $i
            if ($i ~ /^URIs:/) { split($i, a, " "); uri = a[2] }
            if ($i ~ /^Suites:/) { split($i, a, " "); suite = a[2] }
            if ($i ~ /^Signed-By:/) { split($i, a, " "); key = a[2] }
          }
          if (types ~ / deb( |$)/ && uri ~ /debian\/?$/ && suite !~ /-/) { print uri, suite, key; exit }
        }' "$f"
    done
    if [ -f /etc/apt/sources.list ]; then
      awk '$1 == "deb" && $3 !~ /-/ { print $2, $3, "/usr/share/keyrings/debian-archive-keyring.gpg"; exit }' /etc/apt/sources.list
    fi
  } | head -n 1
}

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then ensure_locale; pugixml_source; exit 0; fi

SUDO=
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
if [ $need_i386 -eq 1 ]; then
  apt_wait $SUDO dpkg --add-architecture i386
fi
echo "installing: ${missing[*]}"
apt_wait $SUDO apt-get update -qq
apt_wait $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
# The tests run avahi-daemon only in namespaces of their own. Installed here
# for them, the system's service stays off, so the machine does not start
# announcing itself on its network; one that was installed before is left
# as it was.
if [[ " ${missing[*]} " == *" avahi-daemon "* ]] && [ -d /run/systemd/system ]; then
  $SUDO systemctl disable --now avahi-daemon.socket avahi-daemon.service >/dev/null 2>&1 || true
fi
ensure_locale
pugixml_source

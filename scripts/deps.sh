#!/usr/bin/env bash
# Installs, with apt-get, whatever of the build and test dependencies is missing.
# Runs as root, or through sudo for an ordinary user.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config binutils
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev libcsv-dev
  xvfb xauth xdotool xclip x11-utils x11-apps openbox imagemagick
  fonts-dejavu-core fonts-urw-base35 clang libclang-rt-14-dev valgrind time
  dpkg-dev fakeroot desktop-file-utils appstream faketime man-db libxml2-utils file locales
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The date text tests run under a locale that groups digits.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8'; then
  "${as_root[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

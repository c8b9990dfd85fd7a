#!/usr/bin/env bash
# Installs, with apt-get, whatever of the build and test dependencies is missing.
# Runs as root, or through sudo for an ordinary user.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config binutils
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev libcsv-dev
  xvfb xauth xdotool xclip x11-utils x11-apps openbox imagemagick
  fonts-dejavu-core fonts-liberation2 fonts-noto-core fonts-urw-base35 clang libclang-rt-14-dev valgrind time
  dpkg-dev fakeroot desktop-file-utils appstream faketime man-db libxml2-utils file
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

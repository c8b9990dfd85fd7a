#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
# Builds the Debian packages as Debian builds its own: the package preset
# (Release, no tests) with the compiler and linker flags of dpkg-buildflags,
# every hardening feature on (fortify, stack protector, relro, bindnow, PIE).
# debian/control lists the packages; CPack writes one .deb for each into
# build-package/packages/, and this prints their paths, one a line.
#
# The packages are reproducible: SOURCE_DATE_EPOCH, unless the caller sets
# it, is the time of the newest entry of debian/changelog (the release day,
# as dpkg-buildpackage takes it), and the build does not depend on the
# folder, the umask, the time zone or the locale.
set -euo pipefail
cd "$(dirname "$0")/.."

# Every tool first, so a missing one is one message and not a half build.
missing=()
for tool in cmake:cmake cpack:cmake ninja:ninja-build dpkg-buildflags:dpkg-dev \
            dpkg-parsechangelog:dpkg-dev dpkg-shlibdeps:dpkg-dev dpkg-deb:dpkg strip:binutils \
            objcopy:binutils gzip:gzip; do
    command -v "${tool%%:*}" >/dev/null 2>&1 || missing+=("${tool%%:*} (package ${tool#*:})")
done
if [ ${#missing[@]} -gt 0 ]; then
    printf -v list '%s, ' "${missing[@]}"
    echo "package.sh: missing ${list%, }; ./scripts/deps.sh test installs them" >&2
    exit 1
fi

SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l debian/changelog -STimestamp)}
export SOURCE_DATE_EPOCH
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flag() { dpkg-buildflags --get "$1"; }
# CMake reads no CPPFLAGS: the preprocessor flags (_FORTIFY_SOURCE) go with the compiler's.
./scripts/build.sh package \
  -DCMAKE_CXX_FLAGS="$(flag CPPFLAGS) $(flag CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flag LDFLAGS)" \
  -DCMAKE_SHARED_LINKER_FLAGS="$(flag LDFLAGS)" >&2
rm -rf build-package/packages
# CPack gives the members of the .deb the modes its temporary files get from
# the umask; dpkg-deb's own are 0644.
(cd build-package && umask 022 && cpack -G DEB >&2)
expected=$(sed -n 's/^Package: *//p' debian/control | wc -l)
debs=(build-package/packages/*.deb)
[ ${#debs[@]} -eq "$expected" ] && [ -f "${debs[0]}" ] ||
    { echo "package.sh: cpack wrote ${#debs[@]} packages, debian/control lists $expected" >&2; exit 1; }
realpath "${debs[@]}"

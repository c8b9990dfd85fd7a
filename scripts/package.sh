#!/usr/bin/env bash
# Builds the Debian package as Debian builds its own: the package preset
# (Release, no tests) with the compiler and linker flags of dpkg-buildflags,
# every hardening feature on (fortify, stack protector, relro, bindnow, PIE).
# Writes build-package/packages/kestrune_<version>_<arch>.deb and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flag() { dpkg-buildflags --get "$1"; }
# CMake reads no CPPFLAGS: the preprocessor flags (_FORTIFY_SOURCE) go with the compiler's.
./scripts/build.sh package \
  -DCMAKE_CXX_FLAGS="$(flag CPPFLAGS) $(flag CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flag LDFLAGS)" \
  -DCMAKE_SHARED_LINKER_FLAGS="$(flag LDFLAGS)" \
  -DCMAKE_MODULE_LINKER_FLAGS="$(flag LDFLAGS)" >&2
rm -rf build-package/packages
(cd build-package && cpack -G DEB >&2)
debs=(build-package/packages/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "cpack wrote ${#debs[@]} packages, not one" >&2; exit 1; }
realpath "${debs[0]}"

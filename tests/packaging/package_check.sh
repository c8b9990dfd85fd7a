#!/usr/bin/env bash
# Builds the Debian package with cpack and checks it: its name and version, the
# dependencies dpkg-shlibdeps derived, that apt-get can resolve them here (as
# root only: apt-get simulates without changing anything), stripped program
# files that keep their version section, and then the installed-tree checks
# on the package unpacked into a scratch root.
#   package_check.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$here/build"}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$here/scripts/build.sh" "$build"
rm -rf "$build/packages"
if ! log=$(cd "$build" && cpack -G DEB 2>&1); then
    echo "$log" >&2
    fail "cpack could not build the package"
fi
debs=("$build"/packages/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack wrote ${#debs[@]} packages, not one"
deb=${debs[0]}

version=$(dpkg-deb -f "$deb" Version)
expected_name=kestrune_${version}_$(dpkg --print-architecture).deb
[ "$(basename "$deb")" = "$expected_name" ] || fail "the package is $(basename "$deb"), not $expected_name"
[ "$(dpkg-deb -f "$deb" Package)" = kestrune ] || fail "the package is not named kestrune"
depends=$(dpkg-deb -f "$deb" Depends)
echo "package: $(basename "$deb"), Depends: $depends"
depended_on=$(sed 's/ *([^)]*)//g; s/ *[,|] */\n/g' <<<"$depends")
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6; do
    grep -qxF "$library" <<<"$depended_on" || fail "Depends lacks $library"
done

if [ "$(id -u)" -eq 0 ]; then
    if ! simulation=$(apt-get install --simulate --no-install-recommends "$deb" 2>&1); then
        echo "$simulation" >&2
        fail "apt-get cannot install the package's dependencies"
    fi
    grep -q '^Inst kestrune ' <<<"$simulation" || { echo "$simulation" >&2; fail "apt-get would not install kestrune"; }
    echo "package: apt-get resolves its dependencies ($(grep -c '^Inst ' <<<"$simulation") package(s) to install)"
else
    echo "SKIP: apt-get install --simulate needs root"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch"
outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -Ev '^\./(usr(/.*)?)?$' || true)
[ -z "$outside" ] || fail "the package puts files outside /usr: $outside"
for program in usr/lib/kestrune/kestrune usr/lib/kestrune/kestrune-help usr/bin/kestrune-calc; do
    file -b "$scratch/$program" | grep -q ', stripped' || fail "$program is not stripped"
done

"$here/tests/packaging/check_installed_tree.sh" "$scratch/usr" "$build/tests/packaging/version_query" "$version"
echo "PASS: $deb"

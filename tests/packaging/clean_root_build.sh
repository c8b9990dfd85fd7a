#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#
# Builds the source tarball of scripts/dist.sh as a distribution's build
# machine would: in a minimal Debian root made by debootstrap, with only
# build-essential and the Build-Depends of debian/control installed, as an
# unprivileged user, `dpkg-buildpackage -us -uc` (the source package and the
# binary packages, the tests run by dh_auto_test). Copies what it made
# (.dsc, source tarball, .changes, .buildinfo, every .deb) into OUTPUT and
# runs lintian on the .changes and the .dsc (which cover every .deb) with no
# error and no warning; the build's log is OUTPUT/dpkg-buildpackage.log. Prints how long each phase took. Needs root.
#   clean_root_build.sh TARBALL OUTPUT
set -euo pipefail
tarball=$(realpath "${1:?usage: clean_root_build.sh TARBALL OUTPUT}")
output=${2:?usage: clean_root_build.sh TARBALL OUTPUT}
here=$(cd "$(dirname "$0")" && pwd)
root_name="clean build root"
source "$here/debian_root.sh"
need_root_tools lintian
trap remove_root EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

make_root
folder=$(basename "$tarball" .tar.gz)
in_root useradd --create-home builder
mkdir -p "$root/home/builder/src"
tar -xzf "$tarball" -C "$root/home/builder/src"
in_root chown -R builder: /home/builder/src
[ -f "$root/home/builder/src/$folder/debian/control" ] || fail "$(basename "$tarball") holds no $folder/debian/control"
if ! log=$(in_root apt-get install -y -q --no-install-recommends build-essential 2>&1 &&
           in_root sh -c "cd /home/builder/src/$folder && apt-get build-dep -y -q --no-install-recommends ./" 2>&1); then
    echo "$log" >&2
    fail "apt-get could not install the Build-Depends"
fi
phase "build-essential and Build-Depends ($(grep -c '^Setting up ' <<<"$log" || true) packages)"

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
mkdir -p "$output"
rm -f "$output"/*.dsc "$output"/*.tar.xz "$output"/*.changes "$output"/*.buildinfo "$output"/*.deb
build_log=$output/dpkg-buildpackage.log
if ! in_root su builder -c "cd /home/builder/src/$folder && DEB_BUILD_OPTIONS=parallel=$jobs dpkg-buildpackage -us -uc" \
        >"$build_log" 2>&1; then
    # The failed tests' own output, or else the end of the build.
    grep -A 25 -E '^[0-9]+/[0-9]+ Test +#[0-9]+: .*\*\*\*(Failed|Timeout)' "$build_log" >&2 ||
        tail -n 60 "$build_log" >&2
    fail "dpkg-buildpackage failed in the clean root (log: $build_log)"
fi
log=$(cat "$build_log")
tests=$(grep -E '^[0-9]+% tests passed' <<<"$log" || true)
[ -n "$tests" ] || fail "dpkg-buildpackage ran no tests"
phase "dpkg-buildpackage -us -uc"
echo "$root_name: dh_auto_test: $tests"

made=("$root/home/builder/src"/*.{dsc,tar.xz,changes,buildinfo,deb})
cp "${made[@]}" "$output/"
ls "$output" | sed "s/^/$root_name: made /"

for file in "$output"/*.changes "$output"/*.dsc; do
    if ! findings=$(lintian --fail-on error,warning --display-info "$file" 2> >(grep -v 'running with root privileges' >&2)); then
        echo "$findings" >&2
        fail "lintian finds errors or warnings in $(basename "$file")"
    fi
    echo "$root_name: lintian $(basename "$file"): no error, no warning${findings:+; it notes:}"
    [ -z "$findings" ] || sed 's/^/  /' <<<"$findings"
done
echo "PASS: $(basename "$tarball") builds with its tests in a clean root"

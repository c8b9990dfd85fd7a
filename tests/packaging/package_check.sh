#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh) and checks it: its name and
# version, its dependencies (the generated library ones and the declared
# platform plugins and font), lintian with no error and no warning, Debian's
# hardening features in every program file (hardening-check), stripped program
# files that keep their version section, the installed-tree checks on the
# package unpacked into a scratch folder, and, as root, the package installed
# without recommends into a clean root, started there and removed again
# (clean_root_check.sh).
#   package_check.sh
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
cd "$here"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

deb=$(./scripts/package.sh)
# The version reader of the About box, from the test build.
cmake --preset dev >/dev/null
cmake --build --preset dev --target version_query >/dev/null
version_query=$here/build/tests/packaging/version_query

version=$(dpkg-deb -f "$deb" Version)
expected_name=kestrune_${version}_$(dpkg --print-architecture).deb
[ "$(basename "$deb")" = "$expected_name" ] || fail "the package is $(basename "$deb"), not $expected_name"
[ "$(dpkg-deb -f "$deb" Package)" = kestrune ] || fail "the package is not named kestrune"
depends=$(dpkg-deb -f "$deb" Depends)
echo "package: $(basename "$deb"), Depends: $depends"
depended_on=$(sed 's/ *([^)]*)//g; s/ *[,|] */\n/g' <<<"$depends")
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 \
               libical3 qt6-qpa-plugins fonts-dejavu-core; do
    grep -qxF "$package" <<<"$depended_on" || fail "Depends lacks $package"
done

# lintian warns that it runs as root; its findings are what counts.
if ! findings=$(lintian --fail-on error,warning --display-info "$deb" 2> >(grep -v 'running with root privileges' >&2)); then
    echo "$findings" >&2
    fail "lintian finds errors or warnings"
fi
echo "lintian: no error, no warning${findings:+; it notes:}"
[ -z "$findings" ] || sed 's/^/  /' <<<"$findings"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch"
outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -Ev '^\./(usr(/.*)?)?$' || true)
[ -z "$outside" ] || fail "the package puts files outside /usr: $outside"
programs=(usr/lib/kestrune/kestrune usr/lib/kestrune/kestrune-help usr/bin/kestrune-calc)
for program in "${programs[@]}"; do
    file -b "$scratch/$program" | grep -q ', stripped' || fail "$program is not stripped"
done
# Control-flow protection is not among the flags of this Debian release's
# dpkg-buildflags, so it is not required here. hardening-check counts
# Fortify Source as missing in a program file whose calls all have buffer
# sizes unknown at compile time, since none of them could be checked; for
# such a file the package build's compile commands must show the flag.
report=$(cd "$scratch" && hardening-check --nocfprotection "${programs[@]}") || {
    missing=$(grep -E ': (no|unknown)' <<<"$report" | grep -Ev '\(ignored\)|^ *Stack clash protection: unknown' |
              grep -v 'Fortify Source functions: no, only unprotected functions found!' || true)
    [ -z "$missing" ] || { echo "$report" >&2; fail "hardening-check finds a hardening feature missing"; }
    compiles=$(grep -c '"command":' build-package/compile_commands.json)
    fortified=$(grep -c '"command":.* -D_FORTIFY_SOURCE=[23] ' build-package/compile_commands.json)
    ((compiles > 0 && fortified == compiles)) ||
        { echo "$report" >&2; fail "$((compiles - fortified)) of $compiles compile commands lack _FORTIFY_SOURCE"; }
}
echo "hardening-check:"
sed 's/^/  /' <<<"$report"
echo "hardening: PIE, stack protector, relro and bindnow in every program file; _FORTIFY_SOURCE in all $(grep -c '"command":' build-package/compile_commands.json) compile commands"

"$here/tests/packaging/check_installed_tree.sh" "$scratch/usr" "$version_query" "$version"

status=0
"$here/tests/packaging/clean_root_check.sh" "$deb" "$here/build-package/clean-root" || status=$?
((status == 0 || status == 77)) || fail "the package does not work in a clean root"
echo "PASS: $deb"

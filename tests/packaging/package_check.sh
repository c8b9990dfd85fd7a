#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#
# Builds the Debian packages (scripts/package.sh) and checks them:
#  - reproducibility: two clones of the checked tree in different folders,
#    their files given different times, built one after the other with
#    different umasks, time zones and locales and no SOURCE_DATE_EPOCH, give
#    identical .deb files;
#  - the package's name and version, its dependencies (the generated library
#    ones and the declared platform plugins and font), lintian with no error
#    and no warning on every .deb, Debian's hardening features in every
#    program file (hardening-check), stripped program files that keep their
#    version section, the installed-tree checks on the package unpacked into
#    a scratch folder; the build installed again with a program folder of
#    its own and an absolute bin folder;
#  - as root: the source tarball of scripts/dist.sh built by dpkg-buildpackage
#    in a clean root with its tests (clean_root_build.sh), lintian-clean,
#    its binary packages the same as the script's (names, fields, files and
#    their modes); the previous release's package (previous_release.sh)
#    installed in a clean root, upgraded to this one, started and purged,
#    then the engines' bindings installed, used and purged in the same root
#    (clean_root_check.sh, bindings_in_root.sh). Without root, the tarball is built and tested in
#    a clean folder instead.
# Prints how long each step took.
#   package_check.sh
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
cd "$here"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
step_started=$(date +%s)
step() {
    local at
    at=$(date +%s)
    printf 'package check: %-50s %4d s\n' "$1" "$((at - step_started))"
    step_started=$at
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The tracked files as they stand, committed or not (git stash create makes
# the commit without touching the tree); HEAD when nothing has changed.
commit=$(git -c user.name="package check" -c user.email=package-check@localhost stash create)
commit=${commit:-$(git rev-parse HEAD)}
[ -z "$(git status --porcelain --untracked-files=normal | grep '^??' || true)" ] ||
    echo "package check: files git does not track are left out of the clones"
clone() {
    git clone -q --no-checkout "$here" "$1"
    git -C "$1" fetch -q origin "$commit"
    git -C "$1" checkout -q --detach FETCH_HEAD
}
clone_a=$scratch/a/kestrune
clone_b=$scratch/b/a-longer/folder-name/kestrune-other
clone "$clone_a"
clone "$clone_b"
# As if checked out at another time: every file of the second clone is dated
# years back.
find "$clone_b" -path "$clone_b/.git" -prune -o -exec touch -h -d '2001-02-03 04:05:06' {} +
other_locale=C.UTF-8
locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8' && other_locale=de_DE.UTF-8
mapfile -t debs < <(cd "$clone_a" && unset SOURCE_DATE_EPOCH &&
                    umask 022 && TZ=UTC LC_ALL=C.UTF-8 ./scripts/package.sh)
step "package.sh in clone 1 (umask 022, UTC, C.UTF-8)"
mapfile -t debs_b < <(cd "$clone_b" && unset SOURCE_DATE_EPOCH &&
                      umask 002 && TZ=Pacific/Kiritimati LC_ALL=$other_locale ./scripts/package.sh)
step "package.sh in clone 2 (umask 002, UTC+14, $other_locale)"
((${#debs[@]} > 0)) || fail "package.sh made no package"
[ "$(printf '%s\n' "${debs[@]##*/}")" = "$(printf '%s\n' "${debs_b[@]##*/}")" ] ||
    fail "the clones made different packages: ${debs[*]##*/} and ${debs_b[*]##*/}"
for i in "${!debs[@]}"; do
    if ! cmp -s "${debs[i]}" "${debs_b[i]}"; then
        diff <(ar tv "${debs[i]}") <(ar tv "${debs_b[i]}") >&2 || true
        diff <(dpkg-deb -c "${debs[i]}") <(dpkg-deb -c "${debs_b[i]}") >&2 || true
        diff <(dpkg-deb --ctrl-tarfile "${debs[i]}" | tar -xO ./md5sums) \
             <(dpkg-deb --ctrl-tarfile "${debs_b[i]}" | tar -xO ./md5sums) >&2 || true
        fail "$(basename "${debs[i]}") differs between the two clones"
    fi
done
echo "reproducible: ${#debs[@]} package(s) identical from both clones: ${debs[*]##*/}"
deb=$(printf '%s\n' "${debs[@]}" | grep '/kestrune_[^/]*\.deb$')
build=$clone_a/build-package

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
if ! findings=$(lintian --fail-on error,warning --display-info "${debs[@]}" 2> >(grep -v 'running with root privileges' >&2)); then
    echo "$findings" >&2
    fail "lintian finds errors or warnings"
fi
echo "lintian: no error, no warning in ${debs[*]##*/}${findings:+; it notes:}"
[ -z "$findings" ] || sed 's/^/  /' <<<"$findings"

unpacked=$scratch/unpacked
dpkg-deb -x "$deb" "$unpacked"
outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -Ev '^\./(usr(/.*)?)?$' || true)
[ -z "$outside" ] || fail "the package puts files outside /usr: $outside"
programs=(usr/lib/kestrune/kestrune usr/lib/kestrune/kestrune-help usr/bin/kestrune-calc)
for program in "${programs[@]}"; do
    file -b "$unpacked/$program" | grep -q ', stripped' || fail "$program is not stripped"
done
# The engines' modules, each package unpacked into a folder of its own.
binding_debs=()
modules=()
for package in postgresql-15-kestrune libsqlite3-mod-kestrune python3-kestrune; do
    binding_debs+=("$(printf '%s\n' "${debs[@]}" | grep "/${package}_[^/]*\.deb$")") ||
        fail "package.sh made no $package"
    dpkg-deb -x "${binding_debs[-1]}" "$scratch/$package"
    module=$(cd "$scratch/$package" && find usr -name '*.so')
    [ "$(wc -l <<<"$module")" -eq 1 ] && file -b "$scratch/$package/$module" | grep -q ', stripped' ||
        fail "$package does not hold one stripped module: ${module:-none}"
    modules+=("$scratch/$package/$module")
done
# Control-flow protection is not among the flags of this Debian release's
# dpkg-buildflags, so it is not required here. hardening-check counts
# Fortify Source as missing in a program file whose calls all have buffer
# sizes unknown at compile time, since none of them could be checked; for
# such a file the package build's compile commands must show the flag (the
# PostgreSQL module's C file gets it from pg_config --cppflags). Position
# independence is ignored for the modules, which are shared objects.
report=$(cd "$unpacked" && hardening-check --nocfprotection "${programs[@]}" "${modules[@]}") || {
    missing=$(grep -E ': (no|unknown)' <<<"$report" | grep -Ev '\(ignored\)|^ *Stack clash protection: unknown' |
              grep -v 'Fortify Source functions: no, only unprotected functions found!' || true)
    [ -z "$missing" ] || { echo "$report" >&2; fail "hardening-check finds a hardening feature missing"; }
    compiles=$(grep -c '"command":' "$build/compile_commands.json")
    fortified=$(grep -c '"command":.* -D_FORTIFY_SOURCE=[23] ' "$build/compile_commands.json")
    ((compiles > 0 && fortified == compiles)) ||
        { echo "$report" >&2; fail "$((compiles - fortified)) of $compiles compile commands lack _FORTIFY_SOURCE"; }
    pg_config=$(sed -n 's/^KESTRUNE_PG_CONFIG:FILEPATH=//p' "$build/CMakeCache.txt")
    "$pg_config" --cppflags | grep -qE -- '-D_FORTIFY_SOURCE=[23]( |$)' ||
        { echo "$report" >&2; fail "$pg_config --cppflags lacks _FORTIFY_SOURCE, which the PostgreSQL module needs"; }
}
echo "hardening-check:"
sed "s|$scratch/||" <<<"$report" | sed 's/^/  /'
echo "hardening: PIE, stack protector, relro and bindnow in every program file, the same but PIE in the modules; _FORTIFY_SOURCE in all $(grep -c '"command":' "$build/compile_commands.json") compile commands"

"$here/tests/packaging/check_installed_tree.sh" "$unpacked/usr" "$version_query" "$version" /usr
step "lintian, hardening and the installed tree"

# The install folders chosen at configure time, the bin folder absolute:
# the first clone's package build configured again and installed.
relocated=$scratch/relocated
cmake -S "$clone_a" -B "$build" -DKESTRUNE_INSTALL_PROGRAM_DIR=libexec/kestrune \
      -DCMAKE_INSTALL_BINDIR="$relocated/programs" >/dev/null
cmake --build "$build" >/dev/null
cmake --install "$build" --prefix "$relocated/usr" >/dev/null
program_dir=$relocated/usr/libexec/kestrune
link=$relocated/programs/kestrune
[ -L "$link" ] && [[ $(readlink "$link") != /* ]] || fail "the relocated bin link is not a relative link"
[ "$(readlink -f "$link")" = "$program_dir/kestrune" ] ||
    fail "the relocated bin link leads to $(readlink -f "$link"), not $program_dir/kestrune"
[ -f "$program_dir/kestrune.hlp" ] && [ -x "$program_dir/kestrune-help" ] ||
    fail "the help file and viewer are not beside the relocated program file"
[ "$("$version_query" "$link")" = "$version" ] || fail "the relocated program's version does not read $version"
[ "$("$relocated/programs/kestrune-calc" --version)" = "kestrune-calc $version" ] ||
    fail "the relocated kestrune-calc does not run"
named=$(zcat "$relocated/usr/share/man/man1/kestrune.1.gz" | sed -n '/^\.SH FILES/,/^\.SH /s/^\.I //p' | sort)
[ "$named" = "$(printf '%s\n' "$program_dir"/kestrune{,.hlp,-help} "$link" | sort)" ] ||
    fail "the relocated manual page names: $named"
echo "relocated: libexec/kestrune and an absolute bin folder; the link, the help and the manual page follow"
step "the relocated install"

# The same files, modes and fields from dpkg-buildpackage as from the script,
# but for the size, which stripping by debhelper makes smaller.
same_package() {
    local field
    diff <(dpkg-deb -c "$1" | awk '$6 != "./" {print $1, $2, $6, $7, $8}' | sort -k3) \
         <(dpkg-deb -c "$2" | awk '$6 != "./" {print $1, $2, $6, $7, $8}' | sort -k3) >&2 ||
        fail "$(basename "$1") from dpkg-buildpackage holds other files than the script's"
    for field in Package Version Architecture Maintainer Section Priority Homepage Description \
                 Recommends Suggests Enhances Breaks Conflicts Replaces Provides; do
        [ "$(dpkg-deb -f "$1" "$field")" = "$(dpkg-deb -f "$2" "$field")" ] ||
            fail "$(basename "$1"): $field differs between dpkg-buildpackage and the script"
    done
    [ "$(dpkg-deb -f "$1" Depends | tr ',' '\n' | sed 's/^ *//' | sort)" = \
      "$(dpkg-deb -f "$2" Depends | tr ',' '\n' | sed 's/^ *//' | sort)" ] ||
        fail "$(basename "$1"): Depends differs between dpkg-buildpackage and the script"
}

tarball=$(./scripts/dist.sh "$commit" "$scratch/dist")
status=0
"$here/tests/packaging/clean_root_build.sh" "$tarball" "$here/build-package/dpkg-buildpackage" || status=$?
if ((status == 0)); then
    step "dpkg-buildpackage in a clean root"
    for package in "${debs[@]}"; do
        built=$here/build-package/dpkg-buildpackage/$(basename "$package")
        [ -f "$built" ] || fail "dpkg-buildpackage made no $(basename "$package")"
        same_package "$built" "$package"
    done
    dbgsym=("$here"/build-package/dpkg-buildpackage/*-dbgsym_*.deb)
    [ -f "${dbgsym[0]}" ] || fail "dpkg-buildpackage made no -dbgsym package"
    echo "dpkg-buildpackage: the script's ${#debs[@]} package(s) with the same files and fields, and ${dbgsym[*]##*/}"
elif ((status == 77)); then
    # No root for a clean root: the tarball builds and tests in a clean folder.
    mkdir "$scratch/tarball"
    tar -xzf "$tarball" -C "$scratch/tarball"
    source_dir=$(echo "$scratch"/tarball/*)
    cmake -S "$source_dir" -B "$scratch/tarball-build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$scratch/tarball-build" >/dev/null
    ctest --test-dir "$scratch/tarball-build" --output-on-failure -LE 'e2e|package|stress' \
          -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}" | tail -n 3
    step "the tarball built and tested in a clean folder"
else
    fail "dpkg-buildpackage does not build the tarball in a clean root"
fi

status=0
previous=$("$here/tests/packaging/previous_release.sh" "$scratch/previous") || fail "the previous release does not build"
step "the previous release's package"
"$here/tests/packaging/clean_root_check.sh" --from "$previous" --bindings "${binding_debs[@]}" \
    "$deb" "$here/build-package/clean-root" || status=$?
((status == 0 || status == 77)) || fail "the package does not upgrade, work and purge in a clean root"
((status == 77)) || step "install, upgrade and purge in a clean root"
echo "PASS: ${debs[*]##*/}"

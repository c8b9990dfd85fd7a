#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#
# Installs the Debian package into a clean root, as a user of a bare Debian
# system would: a minimal root made by debootstrap, then
# `apt-get install --no-install-recommends` of the package, so the package's
# own Depends must bring everything the window needs. With --from, the
# previous release's package is installed first and then upgraded: the new
# version must be installed, no file of the old one left outside the new
# file list, and the change log must keep the old entry. Starts the
# calculator there (the root's libraries, plugins and fonts only, no runtime
# folder, a bare environment) in an X server of its own and checks that its
# main window appears and that Exit ends it with exit code 0; then purges the
# package and checks that none of its files is left. With --bindings, the
# engines' packages are then installed, used and purged in the same root
# (bindings_in_root.sh). Prints how long each phase took. Needs root;
# nothing is kept between runs.
#   clean_root_check.sh [--from PREVIOUS_DEB] [--bindings POSTGRESQL_DEB SQLITE_DEB PYTHON_DEB]
#                       DEB [SCREENSHOT_FOLDER]
set -euo pipefail

usage="usage: clean_root_check.sh [--from PREVIOUS_DEB] [--bindings POSTGRESQL_DEB SQLITE_DEB PYTHON_DEB] DEB [SCREENSHOT_FOLDER]"
previous=
bindings=()
while :; do
    case ${1:-} in
        --from) previous=$(realpath "${2:?$usage}"); shift 2 ;;
        --bindings) bindings=("${2:?$usage}" "${3:?$usage}" "${4:?$usage}"); shift 4 ;;
        *) break ;;
    esac
done
deb=$(realpath "${1:?$usage}")
screenshots=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
root_name="clean root"
source "$here/debian_root.sh"
need_root_tools Xvfb openbox xdotool xwininfo xprop setxkbmap import

source "$here/../e2e/xsession.sh"
# The root lies outside the X session's work folder, which is removed
# wholesale: /proc must be unmounted from it first.
trap 'finish_x_session; remove_root' EXIT
make_root

# Installs the package file $1 with apt-get, without recommends.
install_package() {
    local log
    cp "$1" "$root/tmp/"
    if ! log=$(in_root apt-get install -y -q --no-install-recommends "/tmp/$(basename "$1")" 2>&1); then
        echo "$log" >&2
        fail "apt-get could not install $(basename "$1") without recommends"
    fi
    installed=$(grep -c '^Setting up ' <<<"$log" || true)
}
installed_version() { in_root dpkg-query -W -f='${Version}' kestrune; }

if [ -n "$previous" ]; then
    install_package "$previous"
    phase "apt-get install $(basename "$previous") ($installed packages)"
    old_files=$(in_root dpkg-query -L kestrune | sort)
fi
install_package "$deb"
version=$(dpkg-deb -f "$deb" Version)
[ "$(installed_version)" = "$version" ] || fail "kestrune $(installed_version) is installed, not $version"
if [ -n "$previous" ]; then
    phase "upgrade to $(basename "$deb") ($installed packages)"
    # dpkg removes what the new version no longer holds; nothing of the
    # old one may be left behind outside the new file list.
    new_files=$(in_root dpkg-query -L kestrune | sort)
    stale=$(comm -23 <(echo "$old_files") <(echo "$new_files") | while read -r path; do
                [ -e "$root$path" ] && echo "$path"; done || true)
    [ -z "$stale" ] || fail "the upgrade left files of the old version: $stale"
    old_version=$(dpkg-deb -f "$previous" Version)
    zcat "$root/usr/share/doc/kestrune/changelog.gz" | grep -q "^kestrune ($old_version)" ||
        fail "the upgraded change log lost the entry of $old_version"
    echo "clean root: upgraded from $old_version to $version; the change log keeps $old_version"
else
    phase "apt-get install ($installed packages)"
fi

in_root dpkg-query -W -f='${Status}\n' qt6-qpa-plugins fonts-dejavu-core | grep -vx 'install ok installed' &&
    fail "the package's dependencies are not all installed"

start_x_session
main_title="Kestrune Date Calculator by Tervanis Inc."
chroot "$root" env -i PATH=/usr/bin:/bin HOME=/root DISPLAY="$DISPLAY" LANG=C.UTF-8 TZ=UTC \
    /usr/bin/kestrune >"$work/program.log" 2>&1 &
program_pid=$!
started+=("$program_pid")
if ! wait_for 300 window_titled "$main_title"; then
    cat "$work/program.log" >&2
    fail "no main window '$main_title' from the program in the clean root"
fi
main=$(window_titled "$main_title")
owner=$(xdotool getwindowpid "$main")
[ "$(readlink "/proc/$owner/root")" = "$root" ] || fail "the main window belongs to a program outside the clean root"
phase "start to the main window"
if [ -n "$screenshots" ]; then
    mkdir -p "$screenshots"
    import -window "$main" "$screenshots/clean-root-window.png"
fi

xdotool windowactivate --sync "$main"
exit_with_alt_e "$program_pid"
echo "clean root: the main window opened; exit code 0 after &Exit"

if ! log=$(in_root apt-get remove --purge -y -q kestrune 2>&1); then
    echo "$log" >&2
    fail "apt-get could not remove the package"
fi
left=$(find "$root/usr" "$root/etc" -path '*kestrune*' | sed "s|^$root||")
[ -z "$left" ] || fail "removing the package left: $left"
phase "apt-get remove --purge"
echo "PASS: $(basename "$deb") installs without recommends, starts and removes cleanly in a clean root"

if [ ${#bindings[@]} -gt 0 ]; then
    "$here/bindings_in_root.sh" "$root" "${bindings[@]}"
    phase "the bindings installed, used and purged"
fi

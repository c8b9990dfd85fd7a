#!/usr/bin/env bash
# Installs the Debian package into a clean root, as a user of a bare Debian
# system would: a minimal root made by debootstrap, then
# `apt-get install --no-install-recommends` of the package, so the package's
# own Depends must bring everything the window needs. Starts the calculator
# there (the root's libraries, plugins and fonts only, no runtime folder, a
# bare environment) in an X server of its own and checks that its main window
# appears and that Exit ends it with exit code 0; then removes the package and
# checks that none of its files is left. Prints how long each phase took.
# Needs root; nothing is kept between runs.
#   clean_root_check.sh DEB [SCREENSHOT_FOLDER]
set -euo pipefail

deb=$(realpath "${1:?usage: clean_root_check.sh DEB [SCREENSHOT_FOLDER]}")
screenshots=${2:-}
here=$(cd "$(dirname "$0")" && pwd)

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: the clean root needs root (debootstrap, chroot, mount)"
    exit 77
fi
missing=()
for tool in debootstrap chroot mount Xvfb openbox xdotool xwininfo xprop setxkbmap import; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "SKIP: not installed: ${missing[*]}"
    exit 77
fi

# The same release and archive as this machine's own packages.
. /etc/os-release
suite=$VERSION_CODENAME
mirror=$(apt-get indextargets --format '$(RELEASE) $(REPO_URI)' 'Identifier: Packages' |
         awk -v suite="$suite" '$1 == suite { print $2; exit }')
[ -n "$mirror" ] || { echo "FAIL: no archive for $suite in this machine's apt sources" >&2; exit 1; }

source "$here/../e2e/xsession.sh"
# The root lies outside the X session's work folder, which is removed
# wholesale: /proc must be unmounted from it first.
root=$(mktemp -d)
remove_root() {
    if mountpoint -q "$root/proc"; then
        umount "$root/proc" || { echo "FAIL: cannot unmount $root/proc; $root left" >&2; return; }
    fi
    rm -rf --one-file-system "$root"
}
trap 'finish_x_session; remove_root' EXIT

phase_started=$(now_ms)
phase() {
    local at
    at=$(now_ms)
    printf 'clean root: %-40s %6.1f s\n' "$1" "$(((at - phase_started) / 100))e-1"
    phase_started=$at
}
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }

if ! log=$(debootstrap --variant=minbase "$suite" "$root" "$mirror" 2>&1); then
    echo "$log" >&2
    fail "debootstrap could not make the root"
fi
phase "debootstrap --variant=minbase $suite"

cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
cp "$deb" "$root/tmp/"
package=/tmp/$(basename "$deb")
if ! log=$(in_root apt-get update -q 2>&1 && in_root apt-get install -y -q --no-install-recommends "$package" 2>&1); then
    echo "$log" >&2
    fail "apt-get could not install the package without recommends"
fi
installed=$(grep -c '^Setting up ' <<<"$log" || true)
phase "apt-get install ($installed packages)"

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

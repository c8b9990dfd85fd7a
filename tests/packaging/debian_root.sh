# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#
# Shared by the clean-root checks (source it, as root): make_root makes a
# minimal Debian root of this machine's release in $root with debootstrap,
# from the archive of this machine's apt sources, with /proc mounted and the
# name service of the host; in_root runs a command there in a bare
# environment; remove_root takes it away again. phase prints how long the
# step since the last phase took.

now_ms() { date +%s%3N; }
phase_started=$(now_ms)
phase() {
    local at
    at=$(now_ms)
    printf '%s: %-44s %6.1f s\n' "$root_name" "$1" "$(((at - phase_started) / 100))e-1"
    phase_started=$at
}

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }

remove_root() {
    [ -n "${root:-}" ] && [ -d "$root" ] || return 0
    if mountpoint -q "$root/proc"; then
        umount "$root/proc" || { echo "FAIL: cannot unmount $root/proc; $root left" >&2; return; }
    fi
    rm -rf --one-file-system "$root"
}

make_root() {
    . /etc/os-release
    local suite=$VERSION_CODENAME mirror log
    mirror=$(apt-get indextargets --format '$(RELEASE) $(REPO_URI)' 'Identifier: Packages' |
             awk -v suite="$suite" '$1 == suite { print $2; exit }')
    [ -n "$mirror" ] || { echo "FAIL: no archive for $suite in this machine's apt sources" >&2; exit 1; }
    root=$(mktemp -d)
    chmod 755 "$root"  # its / for the users of the root, not only root
    if ! log=$(debootstrap --variant=minbase "$suite" "$root" "$mirror" 2>&1); then
        echo "$log" >&2
        echo "FAIL: debootstrap could not make the root" >&2
        exit 1
    fi
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    mount -t proc proc "$root/proc"
    if ! log=$(in_root apt-get update -q 2>&1); then
        echo "$log" >&2
        echo "FAIL: apt-get update in the root" >&2
        exit 1
    fi
    phase "debootstrap --variant=minbase $suite"
}

# The tools a clean root needs on the host; prints SKIP and exits 77
# without them or without root.
need_root_tools() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "SKIP: the clean root needs root (debootstrap, chroot, mount)"
        exit 77
    fi
    local missing=() tool
    for tool in debootstrap chroot mount "$@"; do
        command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "SKIP: not installed: ${missing[*]}"
        exit 77
    fi
}

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#
# The bindings' Debian packages in a clean root that a clean-root check has
# made (debootstrap, /proc mounted, apt-get update done): installed with
# apt-get without recommends, each used where its engine finds it (a server
# of the root's postgresql-15 in a folder of its own, on a Unix socket only,
# CREATE EXTENSION; sqlite3's .load; python3's import), then purged without
# a file left. Service starts are refused in the root while it runs, so no
# package's server starts on the machine's network. Needs root.
#   bindings_in_root.sh ROOT POSTGRESQL_DEB SQLITE_DEB PYTHON_DEB
set -euo pipefail
usage="usage: bindings_in_root.sh ROOT POSTGRESQL_DEB SQLITE_DEB PYTHON_DEB"
root=$(realpath "${1:?$usage}")
debs=("$(realpath "${2:?$usage}")" "$(realpath "${3:?$usage}")" "$(realpath "${4:?$usage}")")

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }
[ "$(id -u)" -eq 0 ] || { echo "SKIP: the clean root needs root"; exit 77; }

policy=$root/usr/sbin/policy-rc.d
[ ! -e "$policy" ] || fail "$policy exists already"
printf '#!/bin/sh\nexit 101\n' >"$policy"
chmod 755 "$policy"
server=/tmp/kestrune-server
stop_server() {
    [ ! -f "$root$server/data/postmaster.pid" ] ||
        in_root runuser -u postgres -- /usr/lib/postgresql/15/bin/pg_ctl -D "$server/data" -m fast -w stop >/dev/null ||
        true
    rm -rf "$root$server" "$policy"
}
trap stop_server EXIT

names=()
for deb in "${debs[@]}"; do
    cp "$deb" "$root/tmp/"
    names+=("$(dpkg-deb -f "$deb" Package)")
done
if ! log=$(in_root apt-get install -y -q --no-install-recommends sqlite3 \
           "${debs[@]/#*\//\/tmp\/}" 2>&1); then
    echo "$log" >&2
    fail "apt-get could not install ${names[*]} without recommends"
fi
echo "clean root: installed ${names[*]} ($(grep -c '^Setting up ' <<<"$log") packages)"

# Each with the working days' weekend and holidays too: five working days
# from Friday 20 December 2024 over Christmas.
got=$(in_root sqlite3 :memory: ".load /usr/lib/x86_64-linux-gnu/sqlite3/kestrune" \
      "SELECT kestrune_delivery('2024-01-31', 1, 'month'), kestrune_delivery_status('2024-03-15', 'soon', 'd'),
              kestrune_delivery('2024-12-20', 5, 'workdays', 'sat,sun', '2024-12-25,2024-12-26');")
[ "$got" = "2024-02-29|empty|2024-12-31" ] || fail "sqlite3 in the root: got '$got'"

got=$(in_root python3 -c '
import datetime, numpy, kestrune
print(kestrune.delivery(datetime.date(2024, 1, 31), 1, "month"))
dates, statuses = kestrune.delivery_array(numpy.array(["2024-01-31"], dtype="datetime64[D]"), [1.5], "m")
print(dates[0], statuses[0])
print(kestrune.delivery(datetime.date(2024, 12, 20), 5, "workdays", weekend="fri,sat"))')
[ "$got" = $'2024-02-29\n2024-03-15 ok\n2024-12-26' ] || fail "python3 in the root: got '$got'"

mkdir -p "$root$server/data"
in_root chown postgres "$server" "$server/data"
in_root runuser -u postgres -- /usr/lib/postgresql/15/bin/initdb -D "$server/data" -A trust >/dev/null ||
    fail "initdb in the root"
in_root runuser -u postgres -- /usr/lib/postgresql/15/bin/pg_ctl -D "$server/data" -l "$server/server.log" -w \
    -o "-k $server -c listen_addresses=''" start >/dev/null || { cat "$root$server/server.log" >&2; fail "no server"; }
got=$(in_root runuser -u postgres -- psql -X -q -A -t -h "$server" -d postgres -v ON_ERROR_STOP=1 \
      -c "CREATE EXTENSION kestrune;" -c "SELECT kestrune_delivery(date '2024-01-31', '1', 'month'),
                kestrune_delivery(date '2024-12-20', 5, 'workdays', 'sat,sun', '{2024-12-25,2024-12-26}');")
[ "$got" = "2024-02-29|2024-12-31" ] || fail "psql in the root: got '$got'"
stop_server
echo "clean root: the extension answers in psql, the module in sqlite3 and python3"

if ! log=$(in_root apt-get remove --purge -y -q "${names[@]}" 2>&1); then
    echo "$log" >&2
    fail "apt-get could not remove ${names[*]}"
fi
left=$(find "$root/usr" "$root/etc" -path '*kestrune*' | sed "s|^$root||")
[ -z "$left" ] || fail "removing the bindings left: $left"
echo "PASS: ${names[*]} install without recommends, answer and remove cleanly in a clean root"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#
# The SQLite extension in the sqlite3 program: loaded with .load, registered
# deterministic (usable in an index) and innocuous (usable from a view with
# trusted_schema off), a few rows whose answers are known, then ROWS random
# rows (default 100 000) with text, integer and real durations compared with
# kestrune-calc's output for the same rows.
#   sqlite_test.sh EXTENSION KESTRUNE_CALC [ROWS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
extension=${1%.so} tool=$2 rows=${3:-100000}
python=/usr/bin/python3
command -v sqlite3 >/dev/null || { echo "SKIP: not installed: sqlite3"; exit 77; }
[ -x "$python" ] || { echo "SKIP: no $python"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=toolrows.sh
. "$here/toolrows.sh"
sql() { sqlite3 -batch -bail "$work/rows.db" ".load $extension" "$@"; }

expected='2024-02-29|February 29, 2024|ok
2024-04-05|April 5, 2024|ok
2024-03-15|March 15, 2024|ok
2024-03-14|March 14, 2024|ok
|?Month? 0, 0|range
||empty
||empty
||overflow
||invalid
||invalid
||invalid
||
||'
got=$(sql "SELECT kestrune_delivery(s, d, u), kestrune_delivery_text(s, d, u), kestrune_delivery_status(s, d, u)
           FROM (WITH t(n, s, d, u) AS (VALUES (1, '2024-01-31', '1', 'months'), (2, '2024-03-15', 3, 'Weeks'),
                        (3, '2024-01-31', 1.5, 'm'), (4, '2024-03-15', -1, 'days'), (5, '0001-01-01', '-1', 'd'),
                        (6, '2024-03-15', '1,5', 'days'), (7, '2024-03-15', 1e999, 'days'),
                        (8, '2024-03-15', '1e400', 'days'), (9, '2024-03-15', '1', 'fortnights'),
                        (10, 'today', '1', 'days'), (11, '2024-02-30', '1', 'days'),
                        (12, NULL, '1', 'days'), (13, '2024-03-15', NULL, 'days'))
                 SELECT * FROM t)
           ORDER BY n;")
[ "$got" = "$expected" ] || fail "known rows: got
$got
expected
$expected"

# Deterministic: an index may be built on it. Innocuous: a view may call it
# even when the schema is not trusted.
sql "CREATE TABLE t (start TEXT, duration TEXT, unit TEXT);
     INSERT INTO t VALUES ('2024-01-31', '1', 'months');
     CREATE INDEX t_delivery ON t (kestrune_delivery(start, duration, unit));
     CREATE VIEW v AS SELECT kestrune_delivery_status(start, duration, unit) AS status FROM t;" >/dev/null
got=$(sqlite3 -batch -bail "$work/rows.db" ".load $extension" "PRAGMA trusted_schema = OFF;" \
      "SELECT status FROM v;" "SELECT count(*) FROM t WHERE kestrune_delivery(start, duration, unit) = '2024-02-29';")
[ "$got" = $'ok\n1' ] || fail "the index or the view with an untrusted schema: got $got"

"$python" "$here/random_rows.py" "$rows" --seed 23 --starts text >"$work/rows.csv"
sql ".import --csv $work/rows.csv rows"
# Integers, and reals that are exact in binary, whose SQLite text is exact too.
# Whole numbers of days and months overflow no double, so those two meet no
# overflow.
for duration in duration "CAST(number AS INTEGER)" "CAST(number AS INTEGER) / 8.0"; do
    statuses=ok,empty,overflow,invalid
    [ "$duration" = duration ] || statuses=ok,empty,invalid
    sql ".nullvalue '\\N'" ".headers on" ".mode csv" \
        "SELECT start, $duration AS duration, unit,
                kestrune_delivery(start, $duration, unit) AS got_delivery,
                kestrune_delivery_text(start, $duration, unit) AS got_text,
                kestrune_delivery_status(start, $duration, unit) AS got_status
         FROM rows ORDER BY rowid;" | tr -d '\r' >"$work/answers.csv"
    calc --format iso "$work/answers.csv" >"$work/iso.csv"
    calc --format text "$work/answers.csv" >"$work/text.csv"
    "$python" "$here/compare_rows.py" "$work/iso.csv" "$work/text.csv" "$rows" "SQLite, $duration as duration" \
        "$statuses"
done
echo "PASS"

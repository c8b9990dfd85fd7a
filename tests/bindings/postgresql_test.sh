#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#
# The PostgreSQL extension in a real server (pgserver.sh): CREATE EXTENSION,
# a few rows whose answers are known, NULL in and out, then ROWS random rows
# (default 100 000) through each of the three duration types compared with
# kestrune-calc's output for the same rows, and EXPLAIN showing the function
# run by parallel workers.
#   postgresql_test.sh PG_CONFIG MODULE CONTROL SQL KESTRUNE_CALC [ROWS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
pg_config=$1 module=$2 control=$3 sql=$4 tool=$5 rows=${6:-100000}
python=/usr/bin/python3
[ -x "$python" ] || { echo "SKIP: no $python"; exit 77; }
# shellcheck source=pgserver.sh
. "$here/pgserver.sh"
pg_start "$pg_config" "$module" "$control" "$sql"

# shellcheck source=toolrows.sh
. "$here/toolrows.sh"
psql_at() { "${pg_psql[@]}" -A -t "$@"; }

psql_at -c "CREATE EXTENSION kestrune;"

# Known answers and NULLs: the month shift clamps, a fraction of a month is
# 30 days, before year 1 has a text but no date, odd rows give NULL.
expected='2024-02-29|February 29, 2024|ok
2024-04-05|April 5, 2024|ok
2024-03-15|March 15, 2024|ok
|?Month? 0, 0|range
||empty
||overflow
||invalid
||invalid
||invalid
||
||'
got=$(psql_at -c "SET DateStyle = ISO;
  SELECT kestrune_delivery(s, d, u), kestrune_delivery_text(s, d, u), kestrune_delivery_status(s, d, u)
  FROM (VALUES (1, date '2024-01-31', '1', 'months'), (2, date '2024-03-15', '3', 'Weeks'),
               (3, date '2024-01-31', '1.5', 'm'), (4, date '0001-01-01', '-1', 'd'),
               (5, date '2024-03-15', '1,5', 'days'), (6, date '2024-03-15', '1e400', 'days'),
               (7, date '2024-03-15', '1', 'fortnights'), (8, date 'infinity', '1', 'days'),
               (9, date '10000-01-01', '1', 'days'), (10, NULL, '1', 'days'), (11, date '2024-03-15', NULL, 'days'))
       AS t(n, s, d, u) ORDER BY n;")
[ "$got" = "$expected" ] || fail "known rows: got
$got
expected
$expected"
got=$(psql_at -c "SELECT kestrune_delivery(date '2024-01-31', 1::numeric, 'months'),
                         kestrune_delivery(date '2024-01-31', 1.5::double precision, 'months'),
                         kestrune_delivery(date '2024-01-31', 1, 'months'),
                         kestrune_delivery_status(date '2024-01-31', 'NaN'::numeric, 'months');")
[ "$got" = "2024-02-29|2024-03-15|2024-02-29|empty" ] || fail "number overloads: got $got"

# The random rows, loaded once; each duration type is exported with the
# extension's answers beside it and the export is run through kestrune-calc.
"$python" "$here/random_rows.py" "$rows" --seed 19 >"$pg_work/rows.csv"
psql_at -c "CREATE TABLE rows (id serial, start date, duration text, unit text, number numeric, real float8);"
psql_at -c "COPY rows (start, duration, unit, number, real)
             FROM STDIN (FORMAT csv, HEADER, FORCE_NOT_NULL (duration, unit));" \
    <"$pg_work/rows.csv"
for duration in duration number real; do
    psql_at -c "SET DateStyle = ISO; COPY (
        SELECT start::text AS start, $duration::text AS duration, unit,
               kestrune_delivery(start, $duration, unit) AS got_delivery,
               kestrune_delivery_text(start, $duration, unit) AS got_text,
               kestrune_delivery_status(start, $duration, unit) AS got_status
        FROM rows ORDER BY id) TO STDOUT (FORMAT csv, HEADER, NULL '\\N');" >"$pg_work/answers.csv"
    calc --format iso "$pg_work/answers.csv" >"$pg_work/iso.csv"
    calc --format text "$pg_work/answers.csv" >"$pg_work/text.csv"
    "$python" "$here/compare_rows.py" "$pg_work/iso.csv" "$pg_work/text.csv" "$rows" "PostgreSQL, $duration as duration"
done

# The planner may hand the function to parallel workers, and does.
plan=$(psql_at -c "SET max_parallel_workers_per_gather = 4; SET parallel_setup_cost = 0;
    SET parallel_tuple_cost = 0; SET min_parallel_table_scan_size = 0;
    EXPLAIN (ANALYZE, VERBOSE, COSTS OFF)
    SELECT count(*) FROM rows WHERE kestrune_delivery_status(start, duration, unit) = 'ok';")
grep -Eq 'Workers Launched: [1-9]' <<<"$plan" || fail "no parallel workers launched:
$plan"
grep -A3 'Parallel Seq Scan' <<<"$plan" | grep -q 'Filter: (kestrune_delivery_status(' ||
    fail "the workers' scan does not run the function:
$plan"
echo "PostgreSQL: the workers' scan runs kestrune_delivery_status ($(grep -o 'Workers Launched: [0-9]*' <<<"$plan"))"
echo "PASS"

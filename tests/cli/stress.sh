#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
# Streams a generated CSV of ROWS rows (default 10 million) through
# kestrune-calc --batch, checks that exactly as many rows come out, each with
# a status, and reports the tool's peak memory (/usr/bin/time -v), which must
# stay below LIMIT_KIB (default 64 MiB) however many rows there are.
#   tests/cli/stress.sh build/cli/kestrune-calc [ROWS] [LIMIT_KIB]
set -euo pipefail
tool=$1
rows=${2:-10000000}
limit_kib=${3:-65536}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Rows of every outcome, quoted fields and a line break inside one among them.
generate() {
  awk -v rows="$rows" 'BEGIN {
    print "id,start,duration,unit,note"
    for (i = 0; i < rows; i++) {
      k = i % 5
      if (k == 0) printf "%d,2024-03-15,%d,days,plain\n", i, i % 1000
      else if (k == 1) printf "%d,2024-03-15,x%d,weeks,\"quoted, with comma\"\n", i, i % 1000
      else if (k == 2) printf "%d,2024-02-30,1,months,\"two\nlines\"\n", i
      else if (k == 3) printf "%d,\"2024-03-15\",1e400,years,\n", i
      else printf "%d,2024-03-15,-%d.5,weeks,\"\"\"q\"\"\"\n", i, i % 1000
    }
  }'
}

started=$(date +%s)
set +e
generate | /usr/bin/time -v -o "$work/time" "$tool" --batch 2>"$work/err" |
  awk -v out="$work/count" '
    # Counts records, not lines: the quoted line break continues a record.
    { quotes += gsub(/"/, "\"") }
    quotes % 2 == 0 && records++ == 0 { if ($0 != "id,start,duration,unit,note,delivery,status") bad++; next }
    quotes % 2 == 0 && $0 !~ /,(ok|empty|overflow|range|invalid)$/ { bad++ }
    END { print records - 1, bad + 0 > out }'
status=("${PIPESTATUS[@]}")
set -e
seconds=$(( $(date +%s) - started ))
read -r out_rows bad_rows <"$work/count"
peak_kib=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time")

echo "rows in: $rows, rows out: $out_rows, rows without a status: $bad_rows"
echo "peak memory: ${peak_kib} KiB, ${seconds} s"
# Rows without a date make the exit status 1, with their count.
[ "${status[1]}" -eq 1 ] || { echo "kestrune-calc exited with ${status[1]}:"; cat "$work/err"; exit 1; }
grep -q "^kestrune-calc: [0-9]* of $rows rows have no delivery date: " "$work/err" ||
  { echo "no summary of the $rows rows:"; cat "$work/err"; exit 1; }
[ "$out_rows" -eq "$rows" ] || { echo "row count differs"; exit 1; }
[ "$bad_rows" -eq 0 ] || { echo "rows without a status"; exit 1; }
[ "$peak_kib" -lt "$limit_kib" ] || { echo "peak memory above ${limit_kib} KiB"; exit 1; }

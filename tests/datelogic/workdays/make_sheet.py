#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
"""Writes workdays.fods: a flat spreadsheet whose rows each hold one working-day
case (the inputs as ISO text for the reader, the same inputs as day serials
for the formulas) and a formula that computes its answer with the
spreadsheet's WORKDAY.INTL or NETWORKDAYS.INTL. regenerate.sh runs this and
lets the spreadsheet recalculate the sheet into workdays.csv.

Serials count days from 30 December 1899, as DateValue does. The spreadsheet
answers nothing sound for dates before that day (an error for a serial below
0, a wrapped number for a result below it), so every case here lies after it;
the tests check the years before it by stepping one day at a time.
"""
import datetime
import random
import sys
from xml.sax.saxutils import escape

EPOCH = datetime.date(1899, 12, 30)
HOLIDAY_CELLS = 16

SAT_SUN = "0000011"
FRI_SAT = "0000110"
SUN = "0000001"
NONE = "0000000"


def serial(iso):
    return (datetime.date.fromisoformat(iso) - EPOCH).days


EASTER_2024 = ["2024-03-29", "2024-04-01"]
CHRISTMAS = [f"{y}-12-{d}" for y in range(2023, 2026) for d in (24, 25, 26, 31)] + \
            [f"{y}-01-01" for y in range(2024, 2027)]

# (name, kind, start, n or end, weekend mask, holidays)
CASES = [
    ("ten days from a Friday", "add", "2024-03-15", 10, SAT_SUN, []),
    ("zero on a Saturday", "add", "2024-03-16", 0, SAT_SUN, []),
    ("zero on a Sunday", "add", "2024-03-17", 0, SAT_SUN, []),
    ("zero on a holiday", "add", "2024-03-29", 0, SAT_SUN, EASTER_2024),
    ("one from a Sunday", "add", "2024-03-17", 1, SAT_SUN, []),
    ("minus one from a Saturday", "add", "2024-03-16", -1, SAT_SUN, []),
    ("minus one from a Monday", "add", "2024-03-18", -1, SAT_SUN, []),
    ("over Easter", "add", "2024-03-27", 3, SAT_SUN, EASTER_2024),
    ("back over Easter", "add", "2024-04-03", -3, SAT_SUN, EASTER_2024),
    ("one from a holiday", "add", "2024-03-29", 1, SAT_SUN, EASTER_2024),
    ("minus one from a holiday", "add", "2024-04-01", -1, SAT_SUN, EASTER_2024),
    ("holidays on a weekend", "add", "2024-03-22", 1, SAT_SUN, ["2024-03-23", "2024-03-24"]),
    ("duplicated holidays", "add", "2024-03-27", 3, SAT_SUN,
     ["2024-04-01", "2024-03-29", "2024-04-01", "2024-03-29", "2024-04-01"]),
    ("holidays out of order", "add", "2024-03-20", 8, SAT_SUN,
     ["2024-04-01", "2024-03-21", "2024-03-29", "2024-03-25"]),
    ("a week of holidays", "add", "2024-08-02", 1, SAT_SUN,
     ["2024-08-05", "2024-08-06", "2024-08-07", "2024-08-08", "2024-08-09", "2024-08-12"]),
    ("a week of holidays backwards", "add", "2024-08-13", -1, SAT_SUN,
     ["2024-08-05", "2024-08-06", "2024-08-07", "2024-08-08", "2024-08-09", "2024-08-12"]),
    ("over three year ends", "add", "2023-12-20", 520, SAT_SUN, CHRISTMAS),
    ("back over three year ends", "add", "2026-01-05", -520, SAT_SUN, CHRISTMAS),
    ("holidays after the result", "add", "2024-03-15", 5, SAT_SUN, ["2024-03-25", "2024-06-01"]),
    ("holidays before the start", "add", "2024-03-15", 5, SAT_SUN, ["2024-03-01", "2024-03-14"]),
    ("a year of working days", "add", "2024-01-01", 260, SAT_SUN, []),
    ("a century", "add", "2000-01-03", 26089, SAT_SUN, ["2050-06-01", "2099-12-31"]),
    ("ten thousand back", "add", "2024-03-15", -10000, SAT_SUN, ["1990-01-01", "2000-01-03"]),
    ("a million", "add", "2000-01-01", 1000000, SAT_SUN, []),
    ("from the first serial", "add", "1899-12-30", 1, SAT_SUN, []),
    ("to the first working day", "add", "1900-01-05", -3, SAT_SUN, ["1900-01-01"]),
    ("to the last day", "add", "9999-12-24", 5, SAT_SUN, []),
    ("past the last day", "add", "9999-12-24", 6, SAT_SUN, []),
    ("one past the last day", "add", "9999-12-31", 1, SAT_SUN, []),
    ("last-day holiday", "add", "9999-12-30", 1, SAT_SUN, ["9999-12-31"]),
    ("from the last day back", "add", "9999-12-31", -1, SAT_SUN, []),
    ("Friday and Saturday", "add", "2024-03-14", 1, FRI_SAT, []),
    ("Friday and Saturday back", "add", "2024-03-17", -1, FRI_SAT, []),
    ("Friday and Saturday with holidays", "add", "2024-04-07", 10, FRI_SAT,
     ["2024-04-10", "2024-04-11", "2024-04-12"]),
    ("Sunday alone", "add", "2024-03-16", 1, SUN, []),
    ("Sunday alone over a fortnight", "add", "2024-03-16", 12, SUN, ["2024-03-23"]),
    ("no weekend", "add", "2024-03-15", 10, NONE, []),
    ("no weekend with holidays", "add", "2024-03-15", 10, NONE, ["2024-03-16", "2024-03-20"]),
    ("no weekend back", "add", "2024-03-15", -10, NONE, ["2024-03-10"]),
    ("Mondays only", "add", "2024-03-15", 3, "0111111", ["2024-03-25"]),
    ("Mondays only back", "add", "2024-03-15", -3, "0111111", []),
    ("Sundays only", "add", "2024-03-15", 2, "1111110", []),
    ("alternate days", "add", "2024-03-15", 7, "1010101", []),
    ("midweek weekend", "add", "2024-03-12", 4, "0011000", ["2024-03-18"]),
    ("every day a weekend", "add", "2024-03-15", 1, "1111111", []),
    ("march", "between", "2024-03-01", "2024-03-31", SAT_SUN, []),
    ("march reversed", "between", "2024-03-31", "2024-03-01", SAT_SUN, []),
    ("march with Easter", "between", "2024-03-01", "2024-04-01", SAT_SUN, EASTER_2024),
    ("march with Easter reversed", "between", "2024-04-01", "2024-03-01", SAT_SUN, EASTER_2024),
    ("one working day", "between", "2024-03-15", "2024-03-15", SAT_SUN, []),
    ("one Saturday", "between", "2024-03-16", "2024-03-16", SAT_SUN, []),
    ("one holiday", "between", "2024-03-29", "2024-03-29", SAT_SUN, EASTER_2024),
    ("a weekend", "between", "2024-03-16", "2024-03-17", SAT_SUN, []),
    ("a weekend reversed", "between", "2024-03-17", "2024-03-16", SAT_SUN, []),
    ("Friday to Monday", "between", "2024-03-15", "2024-03-18", SAT_SUN, []),
    ("Monday back to Friday", "between", "2024-03-18", "2024-03-15", SAT_SUN, []),
    ("holidays on a weekend counted once", "between", "2024-03-18", "2024-03-31", SAT_SUN,
     ["2024-03-23", "2024-03-24", "2024-03-29", "2024-03-29"]),
    ("holidays outside the span", "between", "2024-03-04", "2024-03-08", SAT_SUN,
     ["2024-03-01", "2024-03-11"]),
    ("holidays at both ends", "between", "2024-03-04", "2024-03-08", SAT_SUN,
     ["2024-03-04", "2024-03-08"]),
    ("three years with Christmas", "between", "2023-12-01", "2026-01-31", SAT_SUN, CHRISTMAS),
    ("a century", "between", "2000-01-01", "2099-12-31", SAT_SUN, ["2050-06-01", "2050-06-04"]),
    ("to the last day", "between", "1899-12-30", "9999-12-31", SAT_SUN, []),
    ("the last week", "between", "9999-12-25", "9999-12-31", SAT_SUN, ["9999-12-31"]),
    ("Friday and Saturday", "between", "2024-03-01", "2024-03-31", FRI_SAT, ["2024-03-15", "2024-03-17"]),
    ("Sunday alone", "between", "2024-03-01", "2024-03-31", SUN, []),
    ("no weekend", "between", "2024-03-01", "2024-03-31", NONE, ["2024-03-02"]),
    ("Sundays only", "between", "2024-01-01", "2024-12-31", "1111110", ["2024-12-29"]),
    ("every day a weekend", "between", "2024-03-01", "2024-03-31", "1111111", []),
]


def random_cases(count):
    """Calendars and spans the table above does not think of."""
    rng = random.Random(20241225)
    cases = []
    lo = datetime.date(1900, 1, 1).toordinal()
    hi = datetime.date(9990, 12, 31).toordinal()
    for i in range(count):
        mask = "".join(rng.choice("0001") for _ in range(7))
        if mask == "1111111":
            mask = "1111110"
        start = datetime.date.fromordinal(rng.randint(lo, hi))
        span = rng.choice([10, 100, 1000, 40000])
        holidays = [(start + datetime.timedelta(days=rng.randint(-span // 4, span))).isoformat()
                    for _ in range(rng.randint(0, HOLIDAY_CELLS))]
        if i % 2 == 0:
            n = rng.randint(-span // 2, span // 2)
            cases.append((f"random add {i}", "add", start.isoformat(), n, mask, holidays))
        else:
            end = start + datetime.timedelta(days=rng.randint(-span, span))
            cases.append((f"random between {i}", "between", start.isoformat(), end.isoformat(), mask, holidays))
    return cases


def text_cell(text):
    return f'<table:table-cell office:value-type="string"><text:p>{escape(str(text))}</text:p></table:table-cell>'


def number_cell(value):
    return f'<table:table-cell office:value-type="float" office:value="{value}"/>'


def formula_cell(formula):
    return f'<table:table-cell table:formula="of:={escape(formula, {chr(34): "&quot;"})}"/>'


def main():
    cases = CASES + random_cases(60)
    header = ["case", "kind", "start", "second", "weekend", "holidays", "start serial", "second serial"] + \
             [f"holiday {i + 1}" for i in range(HOLIDAY_CELLS)] + ["answer"]
    rows = ["<table:table-row>" + "".join(text_cell(h) for h in header) + "</table:table-row>"]
    first_holiday_column = chr(ord("A") + 8)
    last_holiday_column = chr(ord("A") + 8 + HOLIDAY_CELLS - 1)
    for index, (name, kind, start, second, mask, holidays) in enumerate(cases):
        assert len(holidays) <= HOLIDAY_CELLS, name
        assert "," not in name, name
        line = index + 2
        second_serial = second if kind == "add" else serial(second)
        cells = [text_cell(name), text_cell(kind), text_cell(start), text_cell(second), text_cell(mask),
                 text_cell(" ".join(holidays)), number_cell(serial(start)), number_cell(second_serial)]
        cells += [number_cell(serial(h)) for h in holidays]
        cells += ["<table:table-cell/>"] * (HOLIDAY_CELLS - len(holidays))
        function = "COM.MICROSOFT.WORKDAY.INTL" if kind == "add" else "COM.MICROSOFT.NETWORKDAYS.INTL"
        # Times one, so the answer is written as a number, not as a date in the
        # machine's own format.
        formula = (f'{function}([.G{line}];[.H{line}];[.E{line}];'
                   f'[.${first_holiday_column}{line}:.${last_holiday_column}{line}])*1')
        cells.append(formula_cell(formula))
        rows.append("<table:table-row>" + "".join(cells) + "</table:table-row>")
    sys.stdout.write(
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"'
        ' xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"'
        ' xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"'
        ' xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"'
        ' office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">\n'
        '<office:body><office:spreadsheet><table:table table:name="workdays">\n'
        + "\n".join(rows) +
        '\n</table:table></office:spreadsheet></office:body></office:document>\n')


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
"""Writes COUNT random delivery rows as CSV with the header
start,duration,unit,number,real: every unit spelling, fractions, negatives,
exponents, texts that are not numbers, the ends of the date range and the
shifts' limits. number holds a numeric literal, real a double's text, for the
engines' number overloads.

  random_rows.py COUNT [--seed N] [--starts sql|text|iso] [--units all|workdays]
  random_rows.py COUNT --holidays [--seed N]

Starts are dates an SQL date column holds (sql, the default: years 1 to 9999,
a few beyond and the infinities); text adds texts that are no date at all
("2024-02-30", blanks), for engines that take the start as text; iso gives
dates of the years 1 to 9999 alone, as NumPy reads them. --units workdays
makes most rows working days, with whole numbers mostly (in number too).

With --holidays it writes COUNT holiday dates instead, one a line, as
kestrune-calc's --holidays reads them: most where most starts lie, some near
the ends of the range and the two ends themselves, a few repeated."""
import argparse
import csv
import random
import sys

WORKDAY_UNITS = ["workdays", "wd", "business days", "working day", "Workday"]
UNITS = ["d", "day", "days", "w", "week", "weeks", "m", "month", "months", "y", "year", "years", "none",
         "workdays", "wd", "business days"]
NOT_UNITS = ["", "fortnight", "dayss", "mo", "yr", "1", "days,", "month s"]
NOT_NUMBERS = ["", " ", "abc", "1,5", "1.2.3", "--1", "+", "-", ".", "1e", "e5", "nan", "NaN", "inf",
               "Infinity", "12d", "\t12", "1_000", "0x10", "1 2", "١٢"]
# The shifts' limits: the whole range in days, months and years, and past it.
LIMITS = ["3652058", "3652059", "-3652058", "-3652059", "119987", "119988", "-119988", "9998", "9999",
          "-9998", "-9999", "10000", "521722", "-521723", "2147483647", "-2147483648", "1e308", "1.7976931348623157e308",
          "1.8e308", "1e400", "-1e400", "1e4999", "1e5000", "4.9e-324", "1e-400", "0", "-0", "0.0"]
OUT_OF_RANGE_STARTS = ["10000-01-01", "0044-03-15 BC", "infinity", "-infinity"]
# No "today": the engines' functions give one answer for a row on every day,
# so they refuse it, where kestrune-calc takes today's date.
NOT_STARTS = ["2024-02-30", "2023-02-29", "2024-3-15", " 2024-03-15", "2024-03-15 ",
              "", "0000-01-01", "abcd-ef-gh", "2024/03/15", "20240315"]


def random_start(rng, starts):
    roll = rng.random()
    if roll < 0.03:
        return rng.choice(["0001-01-01", "9999-12-31", "0001-01-31", "9999-12-01", "0001-12-31", "9999-01-31"])
    if starts != "iso" and roll < 0.04:
        return rng.choice(OUT_OF_RANGE_STARTS)
    if starts == "text" and roll < 0.06:
        return rng.choice(NOT_STARTS)
    year = rng.choice([rng.randint(1, 9999), rng.randint(1990, 2060), rng.randint(1, 30), rng.randint(9970, 9999)])
    month = rng.randint(1, 12)
    leap = year % 4 == 0 and (year % 100 != 0 or year % 400 == 0)
    last = [31, 29 if leap else 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31][month - 1]
    day = rng.choice([rng.randint(1, last), last, last - 1, 1])
    return f"{year:04d}-{month:02d}-{day:02d}"


def random_number(rng):
    kind = rng.randint(0, 6)
    sign = rng.choice(["", "", "-", "+"])
    if kind == 0:
        return f"{sign}{rng.randint(0, 400)}"
    if kind == 1:
        return f"{sign}{rng.randint(0, 2000)}.{rng.randint(0, 99999):0{rng.randint(1, 5)}d}"
    if kind == 2:
        return f"{sign}.{rng.randint(0, 999)}" if rng.random() < 0.5 else f"{sign}{rng.randint(0, 99)}."
    if kind == 3:
        mantissa = f"{rng.randint(1, 99)}" + (f".{rng.randint(0, 99)}" if rng.random() < 0.5 else "")
        return f"{sign}{mantissa}{rng.choice('eE')}{rng.choice(['', '+', '-'])}{rng.randint(0, 7)}"
    if kind == 4:
        return rng.choice(LIMITS)
    if kind == 5:
        return f"{sign}{rng.randint(0, 120000)}"
    return f"{sign}{rng.random() * 10 ** rng.randint(-3, 6):.{rng.randint(0, 17)}f}"


def random_duration(rng):
    roll = rng.random()
    if roll < 0.08:
        return rng.choice(NOT_NUMBERS)
    if roll < 0.13:
        return rng.choice([" ", "  "]) + random_number(rng) + rng.choice(["", " "])
    if roll < 0.14:
        return "9" * rng.randint(20, 400)
    return random_number(rng)


def random_unit(rng, units):
    if rng.random() < 0.05:
        return rng.choice(NOT_UNITS)
    names = WORKDAY_UNITS if units == "workdays" and rng.random() < 0.8 else UNITS
    unit = "".join(c.upper() if rng.random() < 0.15 else c for c in rng.choice(names))
    if rng.random() < 0.05:
        unit = rng.choice([" ", "\t"]) + unit + rng.choice(["", " ", "\t"])
    return unit


def random_whole_number(rng):
    """Working days are whole: counts of every size, and now and then another duration."""
    roll = rng.random()
    if roll < 0.6:
        return f"{rng.choice(['', '-'])}{rng.randint(0, rng.choice([10, 300, 5000]))}"
    if roll < 0.7:
        return rng.choice(["2609", "-2609", "521722", "-521722", "2608574", "2608575", "-2608575", "3652059"])
    return random_duration(rng)


def random_holiday(rng):
    roll = rng.random()
    if roll < 0.05:
        return rng.choice(["0001-01-01", "9999-12-31", "0001-01-02", "9999-12-30"])
    year = rng.randint(1985, 2065) if roll < 0.75 else rng.choice([rng.randint(1, 30), rng.randint(9970, 9999)])
    month = rng.randint(1, 12)
    day = rng.randint(1, 28)
    return f"{year:04d}-{month:02d}-{day:02d}"


def numeric_literal(rng):
    roll = rng.random()
    if roll < 0.02:
        return "NaN"
    if roll < 0.05:
        return rng.choice(["119988", "-119988", "3652059", "9999", "1e30", "-1e30", "0.000000000001", "1e400", "-1e400"])
    return f"{rng.choice(['', '-'])}{rng.randint(0, 5000)}.{rng.randint(0, 999999):06d}"[: rng.randint(3, 14)]


def real_text(rng):
    roll = rng.random()
    if roll < 0.03:
        return rng.choice(["NaN", "Infinity", "-Infinity", "-0", "1e300", "-1e300", "5e-324", "1.7976931348623157e308"])
    if roll < 0.5:
        return repr(float(rng.randint(-5000, 5000)))
    return repr(rng.uniform(-1, 1) * 10 ** rng.randint(-2, 6))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("count", type=int)
    parser.add_argument("--seed", type=int, default=19)
    parser.add_argument("--starts", choices=["sql", "text", "iso"], default="sql")
    parser.add_argument("--units", choices=["all", "workdays"], default="all")
    parser.add_argument("--holidays", action="store_true")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    if args.holidays:
        holidays = [random_holiday(rng) for _ in range(args.count)]
        holidays[rng.randrange(len(holidays))] = holidays[0]  # a repeat
        sys.stdout.write("".join(f"{day}\n" for day in holidays))
        return
    duration = random_whole_number if args.units == "workdays" else random_duration
    writer = csv.writer(sys.stdout, lineterminator="\n")
    writer.writerow(["start", "duration", "unit", "number", "real"])
    for _ in range(args.count):
        number = numeric_literal(rng)
        if args.units == "workdays" and rng.random() < 0.8:
            number = f"{rng.choice(['', '-'])}{rng.randint(0, rng.choice([10, 300, 5000]))}"
        if number.endswith(".") or number.endswith("-") or number in ("", "-"):
            number += "0"
        writer.writerow([random_start(rng, args.starts), duration(rng), random_unit(rng, args.units), number,
                         real_text(rng)])


if __name__ == "__main__":
    main()

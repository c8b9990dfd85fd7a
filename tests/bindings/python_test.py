#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
"""The Python module kestrune: the one-row functions on rows whose answers are
known and on every kind of argument, delivery_array on every kind of array,
the weekend and holiday keywords on known rows, in every form they take and
with every fault, then ROWS random rows (default 20 000) in a pandas data
frame of several partitions, computed by a Dask LocalCluster of two worker
processes with map_partitions and compared with kestrune-calc's output for
the same rows: once each with text and float durations, and once mostly in
working days with a weekend and holidays, against kestrune-calc --weekend
--holidays.

  python_test.py KESTRUNE_CALC [ROWS]

Exits 77, naming what is missing, without NumPy, pandas or Dask's distributed."""
import csv
import datetime
import io
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
NULL = "\\N"

try:
    import numpy as np
    import pandas as pd
    import dask.dataframe as dd
    from distributed import Client, LocalCluster
except ImportError as missing:
    print(f"SKIP: not installed: {missing.name} (python3-numpy, python3-pandas, python3-distributed)")
    sys.exit(77)

import kestrune

failures = []


def check(name, got, expected):
    if got != expected:
        failures.append(f"{name}: got {got!r}, expected {expected!r}")


def D(text):
    return datetime.date.fromisoformat(text)


# (start, duration, unit) -> (delivery, text, status)
KNOWN_ROWS = [
    ((D("2024-01-31"), "1", "months"), (D("2024-02-29"), "February 29, 2024", "ok")),
    ((D("2024-03-15"), 3, "Weeks"), (D("2024-04-05"), "April 5, 2024", "ok")),
    ((D("2024-01-31"), 1.5, "m"), (D("2024-03-15"), "March 15, 2024", "ok")),
    ((D("2024-01-31"), np.int64(1), "m"), (D("2024-02-29"), "February 29, 2024", "ok")),
    ((D("2024-01-31"), np.float32(0.5), "days"), (D("2024-01-31"), "January 31, 2024", "ok")),
    ((datetime.datetime(2024, 3, 15, 23, 59), 10 ** 30, "d"), (None, None, "empty")),
    ((D("0001-01-01"), "-1", "d"), (None, "?Month? 0, 0", "range")),
    ((D("2024-03-15"), "1,5", "days"), (None, None, "empty")),
    ((D("2024-03-15"), "1e400", "days"), (None, None, "overflow")),
    ((D("2024-03-15"), float("inf"), "days"), (None, None, "empty")),
    ((D("2024-03-15"), "1", "fortnights"), (None, None, "invalid")),
    ((None, "1", "days"), (None, None, None)),
    ((D("2024-03-15"), None, "days"), (None, None, None)),
    ((D("2024-03-15"), float("nan"), "days"), (None, None, None)),
    ((D("2024-03-15"), "1", None), (None, None, None)),
]


def test_one_row():
    for arguments, (delivery, text, status) in KNOWN_ROWS:
        check(f"delivery{arguments}", kestrune.delivery(*arguments), delivery)
        check(f"delivery_text{arguments}", kestrune.delivery_text(*arguments), text)
        check(f"delivery_status{arguments}", kestrune.delivery_status(*arguments), status)
    for arguments in [("2024-03-15", "1", "d"), (D("2024-03-15"), True, "d"), (D("2024-03-15"), b"1", "d"),
                      (D("2024-03-15"), "1", 2)]:
        try:
            kestrune.delivery(*arguments)
            failures.append(f"delivery{arguments} raised no TypeError")
        except TypeError:
            pass
    return len(KNOWN_ROWS)


def test_arrays():
    starts = np.array([str(a[0]) if a[0] is not None and not isinstance(a[0], datetime.datetime) else
                       (str(a[0].date()) if a[0] is not None else "NaT") for a, _ in KNOWN_ROWS], dtype="datetime64[D]")
    durations = np.array([a[1] for a, _ in KNOWN_ROWS], dtype=object)
    units = np.array([a[2] for a, _ in KNOWN_ROWS], dtype=object)
    dates, statuses = kestrune.delivery_array(starts, durations, units)
    check("dates dtype", dates.dtype, np.dtype("datetime64[D]"))
    expected_dates = np.array([r[0] if r[0] is not None else "NaT" for _, r in KNOWN_ROWS], dtype="datetime64[D]")
    check("dates of the known rows", [str(d) for d in dates], [str(d) for d in expected_dates])
    check("statuses of the known rows", list(statuses), [r[2] for _, r in KNOWN_ROWS])

    # Every kind of duration array gives what its values give one by one.
    start = np.array(["2024-01-31"] * 4, dtype="datetime64[D]")
    for durations in [np.array([1.0, 1.5, np.nan, -2.25]), np.array([1, 2, -3, 0], dtype=np.int32),
                      np.array(["1", "1.5", " 2 ", "x"]), pd.Series(["1", None, "2.5", "1e400"]),
                      np.array([1, 2, 3, 2 ** 64 - 1], dtype=np.uint64)]:
        dates, statuses = kestrune.delivery_array(start, durations, "months")
        one_by_one = [kestrune.delivery(D("2024-01-31"), d.item() if hasattr(d, "item") else d, "months")
                      for d in durations]
        check(f"dates for {durations.dtype} durations", [None if np.isnat(d) else d.item() for d in dates],
              one_by_one)
        check(f"statuses for {durations.dtype} durations", list(statuses),
              [kestrune.delivery_status(D("2024-01-31"), d.item() if hasattr(d, "item") else d, "months")
               for d in durations])
    # A pandas Series of timestamps is read by its dates; a unit array pairs with each row.
    series = pd.Series(pd.to_datetime(["2024-01-31 18:00", "2024-03-15", None]))
    dates, statuses = kestrune.delivery_array(series, pd.Series([1, 3, 1]), np.array(["m", "w", "d"]))
    check("a Series of timestamps", [str(d) for d in dates], ["2024-02-29", "2024-04-05", "NaT"])
    check("its statuses", list(statuses), ["ok", "ok", None])
    # Object columns longer than the chunks the module converts them in:
    # every row gives what it gives alone.
    rows = 150001
    values = ["1", 2, None, "1.5", "x", 10 ** 20, " 3 ", float("nan")]
    unit_names = ["months", "d", None, "Weeks", "fortnight", "y"]
    long_durations = np.array([values[i % len(values)] for i in range(rows)], dtype=object)
    long_units = np.array([unit_names[i % len(unit_names)] for i in range(rows)], dtype=object)
    long_starts = np.datetime64("2024-01-31") + (np.arange(rows) % 400).astype("timedelta64[D]")
    dates, statuses = kestrune.delivery_array(long_starts, long_durations, long_units)
    one_by_one = [(kestrune.delivery(s.item(), d, u), kestrune.delivery_status(s.item(), d, u))
                  for s, d, u in zip(long_starts, long_durations, long_units)]
    check(f"{rows} object rows against one by one",
          [(None if np.isnat(d) else d.item(), s) for d, s in zip(dates, statuses)], one_by_one)
    check("rows compared", len(one_by_one), rows)
    # Every other element of a longer array: strided, not contiguous.
    strided = np.array(["2024-01-31", "1999-01-01"] * 3, dtype="datetime64[D]")[::2]
    dates, _ = kestrune.delivery_array(strided, np.array([1.0, 9.0] * 3)[::2], "months")
    check("strided arrays", [str(d) for d in dates], ["2024-02-29"] * 3)
    for bad in [lambda: kestrune.delivery_array(start, [1, 2], "d"),
                lambda: kestrune.delivery_array(start, [1, 2, 3, 4], ["d"] * 3),
                lambda: kestrune.delivery_array(start.reshape(2, 2), [1, 2, 3, 4], "d")]:
        try:
            bad()
            failures.append("delivery_array of unequal or two-dimensional arrays raised no ValueError")
        except ValueError:
            pass


# The known rows with a weekend and holidays (tests/bindings/toolrows.sh has
# the same in SQL): (start, duration, unit), keywords, (delivery, text, status).
CALENDAR_ROWS = [
    ((D("2024-03-14"), 1, "wd"), {"weekend": "fri,sat"}, (D("2024-03-17"), "March 17, 2024", "ok")),
    ((D("2024-03-14"), "1", "wd"), {"weekend": "fri,sat", "holidays": [D("2024-03-17"), None]},
     (D("2024-03-18"), "March 18, 2024", "ok")),
    ((D("2024-03-14"), 1.0, "wd"), {}, (D("2024-03-15"), "March 15, 2024", "ok")),
    ((D("2024-03-14"), 1, "wd"), {"weekend": "0000110"}, (D("2024-03-17"), "March 17, 2024", "ok")),
    ((D("2024-03-14"), 1, "wd"),
     {"weekend": "none", "holidays": (D("2024-03-17"), D("2024-03-15"), D("2024-03-16"), D("2024-03-18"),
                                      D("2024-03-15"))},
     (D("2024-03-19"), "March 19, 2024", "ok")),
    ((D("2024-01-31"), 1, "months"), {"weekend": "fri,sat", "holidays": [D("2024-02-29")]},
     (D("2024-02-29"), "February 29, 2024", "ok")),
    ((D("2024-03-14"), 1, "days"), {"weekend": "none", "holidays": [D("2024-03-15")]},
     (D("2024-03-15"), "March 15, 2024", "ok")),
    ((D("2024-03-14"), 1.5, "wd"), {"weekend": "fri,sat"}, (None, None, "invalid")),
    ((D("2024-03-14"), None, "wd"), {"weekend": "fri,sat"}, (None, None, None)),
]

# Every form the holidays take, each holding 17 March 2024 (a Sunday, a
# working day with Friday and Saturday off) among missing values.
HOLIDAY_FORMS = [
    [D("2024-03-17")],
    {D("2024-03-17")},
    (d for d in [None, D("2024-03-17")]),
    [datetime.datetime(2024, 3, 17, 23, 59)],
    [pd.Timestamp("2024-03-17 08:00"), pd.NaT],
    [np.datetime64("NaT"), np.datetime64("2024-03-17")],
    np.array(["2024-03-17", "NaT"], dtype="datetime64[D]"),
    np.array(["2024-03-17T10:00"], dtype="datetime64[s]"),
    pd.Series(pd.to_datetime(["2024-03-17", None])),
    pd.DatetimeIndex(["2024-03-17"]),
]

NOT_A_DATE = "' is not a date YYYY-MM-DD from 0001-01-01 to 9999-12-31"
# keywords, the exception, its message (None: any)
CALENDAR_FAULTS = [
    ({"weekend": "weekends"}, ValueError,
     "weekend 'weekends' is not a list of days (sat,sun), none, or seven 0 and 1 from Monday (0000011)"),
    ({"weekend": "1111111"}, ValueError, "weekend '1111111' leaves no working day"),
    ({"weekend": "mon,tue,wed,thu,fri,sat,sun"}, ValueError,
     "weekend 'mon,tue,wed,thu,fri,sat,sun' leaves no working day"),
    ({"holidays": np.array(["2024-12-25", "10000-01-01"], dtype="datetime64[D]")}, ValueError,
     "holidays: '10000-01-01" + NOT_A_DATE),
    ({"holidays": [D("2024-12-25"), np.datetime64("-0001-01-01")]}, ValueError, "holidays: '-001-01-01" + NOT_A_DATE),
    ({"holidays": np.array([["2024-12-25"]], dtype="datetime64[D]")}, ValueError,
     "holidays: the array of dates must have one dimension"),
    ({"holidays": ["2024-12-25"]}, TypeError, "a holiday is a datetime.date or a numpy.datetime64, not str"),
    ({"holidays": "2024-12-25"}, TypeError, "holidays is an iterable of dates, not a text"),
    ({"holidays": 20241225}, TypeError, None),
    ({"weekend": None}, TypeError, None),
]


def test_calendar():
    """The weekend and holiday keywords, one row at a time and as arrays."""
    def as_arrays(start, duration, unit, **keywords):
        dates, statuses = kestrune.delivery_array(np.array([start], dtype="datetime64[D]"),
                                                  np.array([duration], dtype=object), unit, **keywords)
        return None if np.isnat(dates[0]) else dates[0].item(), statuses[0]

    for arguments, keywords, (delivery, text, status) in CALENDAR_ROWS:
        name = f"{arguments} {keywords}"
        check(f"delivery{name}", kestrune.delivery(*arguments, **keywords), delivery)
        check(f"delivery_text{name}", kestrune.delivery_text(*arguments, **keywords), text)
        check(f"delivery_status{name}", kestrune.delivery_status(*arguments, **keywords), status)
        check(f"delivery_array{name}", as_arrays(*arguments, **keywords), (delivery, status))
    forms = 0
    for holidays in HOLIDAY_FORMS:
        values = list(holidays) if not hasattr(holidays, "dtype") else holidays
        check(f"delivery with holidays {holidays!r}",
              kestrune.delivery(D("2024-03-14"), 1, "wd", weekend="fri,sat", holidays=values), D("2024-03-18"))
        check(f"delivery_array with holidays {holidays!r}",
              as_arrays(D("2024-03-14"), 1, "wd", weekend="fri,sat", holidays=values), (D("2024-03-18"), "ok"))
        forms += 1
    check("holiday forms checked", forms, len(HOLIDAY_FORMS))
    faults = 0
    for keywords, exception, message in CALENDAR_FAULTS:
        for call in [lambda: kestrune.delivery(D("2024-03-14"), 1, "wd", **keywords),
                     lambda: as_arrays(D("2024-03-14"), 1, "wd", **keywords)]:
            try:
                call()
                failures.append(f"{keywords} raised no {exception.__name__}")
            except exception as error:
                if message is not None:
                    check(f"the message for {keywords}", str(error), message)
                faults += 1
    check("calendar faults checked", faults, 2 * len(CALENDAR_FAULTS))
    try:
        kestrune.delivery(D("2024-03-14"), 1, "wd", "fri,sat")
        failures.append("the weekend was taken as a positional argument")
    except TypeError:
        pass
    return len(CALENDAR_ROWS)


def add_delivery(part, **calendar):
    """One partition's answers, as a worker computes them; calendar holds the
    weekend and, as a datetime64 array, the holidays."""
    import kestrune as worker_kestrune  # imported in the worker process
    starts = part["start"].to_numpy().astype("datetime64[D]")
    dates, statuses = worker_kestrune.delivery_array(starts, part["duration"], part["unit"], **calendar)
    # One row at a time the holidays come as a list of dates.
    one_by_one = dict(calendar, holidays=[None if np.isnat(d) else d.item() for d in calendar["holidays"]]) \
        if calendar else {}
    texts = [worker_kestrune.delivery_text(datetime.date.fromisoformat(s), d, u, **one_by_one)
             for s, d, u in zip(part["start"], part["duration"], part["unit"])]
    return part.assign(got_delivery=[NULL if np.isnat(d) else str(d) for d in dates],
                       got_text=[NULL if t is None else t for t in texts],
                       got_status=[NULL if s is None else s for s in statuses],
                       pid=os.getpid())


def test_dask(tool, rows):
    with tempfile.TemporaryDirectory() as work:
        generated = subprocess.run([sys.executable, os.path.join(HERE, "random_rows.py"), str(rows), "--seed", "29",
                                    "--starts", "iso"], check=True, capture_output=True, text=True).stdout
        frame = pd.read_csv(io.StringIO(generated),
                            dtype=str, keep_default_na=False)
        reals = frame.assign(duration=frame["real"].astype(float))
        reals = reals[~reals["duration"].isna()]
        generated = subprocess.run([sys.executable, os.path.join(HERE, "random_rows.py"), str(rows), "--seed", "41",
                                    "--starts", "iso", "--units", "workdays"],
                                   check=True, capture_output=True, text=True).stdout
        working = pd.read_csv(io.StringIO(generated), dtype=str, keep_default_na=False)
        holiday_file = os.path.join(work, "holidays.txt")
        with open(holiday_file, "w") as handle:
            subprocess.run([sys.executable, os.path.join(HERE, "random_rows.py"), "300", "--seed", "41",
                            "--holidays"], check=True, stdout=handle)
        with open(holiday_file) as handle:
            holidays = np.array([line.strip() for line in handle] + ["NaT"], dtype="datetime64[D]")
        calendar = {"weekend": "fri,sat", "holidays": holidays}
        # The holidays must matter: they move many of the rows' dates.
        working_starts = working["start"].to_numpy().astype("datetime64[D]")
        with_holidays = kestrune.delivery_array(working_starts, working["duration"], working["unit"], **calendar)[0]
        without = kestrune.delivery_array(working_starts, working["duration"], working["unit"], weekend="fri,sat")[0]
        moved = int(np.sum((with_holidays != without) & ~(np.isnat(with_holidays) & np.isnat(without))))
        if moved < rows // 20:
            failures.append(f"the holidays move only {moved} of {rows} rows")
        with LocalCluster(n_workers=2, processes=True, threads_per_worker=1, dashboard_address=None) as cluster, \
                Client(cluster) as client:
            client.wait_for_workers(2)
            runs = [("text durations", frame, {}, []), ("float durations", reals, {}, []),
                    (f"working days, weekend fri,sat, holidays moving {moved} rows", working, calendar,
                     ["--weekend", "fri,sat", "--holidays", holiday_file])]
            for name, data, keywords, options in runs:
                columns = data[["start", "duration", "unit"]]
                # The empty partition, computed here, tells Dask the columns.
                answers = dd.from_pandas(columns, npartitions=6) \
                    .map_partitions(add_delivery, meta=add_delivery(columns.iloc[:0], **keywords), **keywords) \
                    .compute()
                check(f"Dask workers used for {name}", answers["pid"].nunique(), 2)
                # kestrune-calc reads the duration as the module read it: a float as its shortest text.
                answers = answers.assign(duration=[d if isinstance(d, str) else repr(d) for d in answers["duration"]])
                path = os.path.join(work, "answers.csv")
                answers.drop(columns="pid").to_csv(path, index=False, quoting=csv.QUOTE_MINIMAL)
                outputs = []
                for form in ["iso", "text"]:
                    out = os.path.join(work, f"{form}.csv")
                    with open(out, "w") as handle:
                        subprocess.run([tool, "--batch", "--format", form, "--reason", *options, path],
                                       stdout=handle, check=False)
                    outputs.append(out)
                statuses = {"text durations": "ok,empty,overflow,invalid", "float durations": "ok,empty"}.get(
                    name, "ok,empty,invalid")
                result = subprocess.run([sys.executable, os.path.join(HERE, "compare_rows.py"), *outputs,
                                         str(len(data)), f"Python under Dask, {name}", statuses])
                if result.returncode != 0:
                    failures.append(f"Dask, {name}: the answers differ from kestrune-calc's")


def main():
    tool = sys.argv[1]
    rows = int(sys.argv[2]) if len(sys.argv) > 2 else 20000
    known = test_one_row()
    test_arrays()
    known_in_calendars = test_calendar()
    test_dask(tool, rows)
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print(f"PASS: {known} known rows and {known_in_calendars} with a weekend and holidays one by one and as arrays, "
          f"{rows} random rows under Dask three times")


if __name__ == "__main__":
    main()

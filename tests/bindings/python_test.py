#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
"""The Python module kestrune: the one-row functions on rows whose answers are
known and on every kind of argument, delivery_array on every kind of array,
then ROWS random rows (default 20 000) in a pandas data frame of several
partitions, computed by a Dask LocalCluster of two worker processes with
map_partitions and compared with kestrune-calc's output for the same rows.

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


def add_delivery(part):
    """One partition's answers, as a worker computes them."""
    import kestrune as worker_kestrune  # imported in the worker process
    starts = part["start"].to_numpy().astype("datetime64[D]")
    dates, statuses = worker_kestrune.delivery_array(starts, part["duration"], part["unit"])
    texts = [worker_kestrune.delivery_text(datetime.date.fromisoformat(s), d, u)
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
        with LocalCluster(n_workers=2, processes=True, threads_per_worker=1, dashboard_address=None) as cluster, \
                Client(cluster) as client:
            client.wait_for_workers(2)
            for name, data in [("text durations", frame), ("float durations", reals)]:
                columns = data[["start", "duration", "unit"]]
                # The empty partition, computed here, tells Dask the columns.
                answers = dd.from_pandas(columns, npartitions=6) \
                    .map_partitions(add_delivery, meta=add_delivery(columns.iloc[:0])).compute()
                check(f"Dask workers used for {name}", answers["pid"].nunique(), 2)
                # kestrune-calc reads the duration as the module read it: a float as its shortest text.
                answers = answers.assign(duration=[d if isinstance(d, str) else repr(d) for d in answers["duration"]])
                path = os.path.join(work, "answers.csv")
                answers.drop(columns="pid").to_csv(path, index=False, quoting=csv.QUOTE_MINIMAL)
                outputs = []
                for form in ["iso", "text"]:
                    out = os.path.join(work, f"{form}.csv")
                    with open(out, "w") as handle:
                        subprocess.run([tool, "--batch", "--format", form, "--reason", path], stdout=handle,
                                       check=False)
                    outputs.append(out)
                statuses = "ok,empty,overflow,invalid" if name == "text durations" else "ok,empty"
                result = subprocess.run([sys.executable, os.path.join(HERE, "compare_rows.py"), *outputs,
                                         str(len(data)), f"Python under Dask, {name}", statuses])
                if result.returncode != 0:
                    failures.append(f"Dask, {name}: the answers differ from kestrune-calc's")


def main():
    tool = sys.argv[1]
    rows = int(sys.argv[2]) if len(sys.argv) > 2 else 20000
    known = test_one_row()
    test_arrays()
    test_dask(tool, rows)
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print(f"PASS: {known} known rows one by one and as arrays, {rows} random rows under Dask")


if __name__ == "__main__":
    main()

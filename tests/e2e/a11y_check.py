# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
"""Reads the calculator's accessibility tree over AT-SPI as a screen reader
does: roles, names, states, the calendars' Table interface, and the event
that announces a new delivery date. Run by a11y_e2e.sh with the program up.

Usage: a11y_check.py  (DISPLAY and the private session bus set)
Exit 0 when every check holds; prints what failed otherwise."""
import subprocess
import sys

import pyatspi
from gi.repository import GLib

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def walk(node, depth=0):
    yield node
    if depth > 12:
        return
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield from walk(child, depth + 1)


def find_window():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        for window in app:
            if window is not None and window.name == "Kestrune Date Calculator by Tervanis Inc.":
                return window
    return None


def named(nodes, name, role):
    return [n for n in nodes if n.name == name and n.getRole() == role]


def states(node):
    return node.getState()


window = find_window()
if window is None:
    print("FAIL: no accessible window of the calculator")
    sys.exit(1)
nodes = list(walk(window))

# Every input by what it means.
for name, role in [("Starting Month", pyatspi.ROLE_COMBO_BOX),
                   ("Starting Year", pyatspi.ROLE_COMBO_BOX),
                   ("Selected Starting Date", pyatspi.ROLE_TEXT),
                   ("Duration Before Delivery", pyatspi.ROLE_TEXT),
                   ("Delivery Date", pyatspi.ROLE_TEXT),
                   ("Starting Date", pyatspi.ROLE_LABEL),
                   ("Starting Day of the Month", pyatspi.ROLE_TABLE),
                   ("Delivery Month", pyatspi.ROLE_TABLE)]:
    check(len(named(nodes, name, role)) == 1, f"one {pyatspi.Role(role)} named '{name}'")
check(not named(nodes, "Starting Date", pyatspi.ROLE_TEXT), "the start date box is not named 'Starting Date'")


def table_of(name):
    found = named(nodes, name, pyatspi.ROLE_TABLE)
    return (found[0], found[0].queryTable()) if found else (None, None)


start, start_grid = table_of("Starting Day of the Month")
delivery, delivery_grid = table_of("Delivery Month")
cells_checked = 0
if start_grid is not None and delivery_grid is not None:
    check((start_grid.nRows, start_grid.nColumns) == (6, 7), "the start calendar is 6 rows of 7")
    # 15 March 2024: a Friday in the third week row.
    cell = start_grid.getAccessibleAt(2, 5)
    check(cell.getRole() == pyatspi.ROLE_TABLE_CELL, "a day is a table cell")
    check((cell.name, cell.description) == ("15", "March 15, 2024"),
          f"the cell reads '{cell.name}', '{cell.description}'")
    check(states(cell).contains(pyatspi.STATE_SELECTED), "the current day is selected")
    check(states(cell).contains(pyatspi.STATE_SELECTABLE), "a start day is selectable")
    other = start_grid.getAccessibleAt(4, 0)
    check((other.name, other.description) == ("24", "March 24, 2024"), "24 March in the fifth row")
    check(not states(other).contains(pyatspi.STATE_SELECTED), "another day is not selected")
    check(start_grid.getAccessibleAt(0, 0).name == "", "the cells before day 1 are blank")
    header = start_grid.getColumnHeader(0)
    check(header is not None and header.name == "Sun", "the first column's header is Sun")
    cells_checked += 4
    check(states(delivery).contains(pyatspi.STATE_READ_ONLY), "the delivery calendar is read-only")
    shown = delivery_grid.getAccessibleAt(2, 5)
    check(not states(shown).contains(pyatspi.STATE_SELECTABLE), "delivery days are not selectable")
    cells_checked += 1
check(cells_checked == 5, f"checked {cells_checked} cells, not 5")

# The announcement: typing 3 (weeks) moves the delivery date to 5 April 2024.
duration = named(nodes, "Duration Before Delivery", pyatspi.ROLE_TEXT)
announced = []


def on_text(event):
    if event.source is not None and event.source.name == "Delivery Date":
        announced.append(str(event.any_data))
        if "April 5, 2024" in announced:
            pyatspi.Registry.stop()


def type_duration():
    box = duration[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x, y = box.x + box.width // 2, box.y + box.height // 2
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "--delay", "0", "1"], check=True)
    subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+a"], check=True)
    subprocess.run(["xdotool", "type", "--delay", "20", "3"], check=True)
    return False


def give_up():
    pyatspi.Registry.stop()
    return False


if duration:
    pyatspi.Registry.registerEventListener(on_text, "object:text-changed:insert")
    GLib.timeout_add(200, type_duration)
    GLib.timeout_add_seconds(15, give_up)
    pyatspi.Registry.start()
    check("April 5, 2024" in announced, f"the new delivery date was announced (heard {announced})")
    if delivery_grid is not None:
        # April 2024 starts on a Monday: the 5th is a Friday of the first row.
        cell = delivery_grid.getAccessibleAt(0, 5)
        check((cell.name, cell.description) == ("5", "April 5, 2024"),
              f"the delivery calendar's cell reads '{cell.name}', '{cell.description}'")
        check(states(cell).contains(pyatspi.STATE_SELECTED), "the delivery day is selected")

for failure in failures:
    print("FAIL:", failure)
print(f"accessibility: {len(failures)} failures")
sys.exit(1 if failures else 0)

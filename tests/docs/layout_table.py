#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
"""Checks that the layout table of docs/DEVELOPING.md names every source file
of the tree, and names no file that is not there.

Source files are the C++ sources and headers (.cpp, .h), the CMake files
(CMakeLists.txt, .cmake, CMakePresets.json), the shell and Python scripts
(.sh, .py, and any other file that starts with "#!", such as .ci/run) and the
templates the build fills in (.in). The fuzzers' seed corpora (fuzz/corpus/)
are data, not sources.

The files are those git tracks, when SOURCE_DIR is the top of a git checkout;
otherwise (a source tarball, or no git) those on disk, leaving out .git and
every build tree (a folder holding CMakeCache.txt).

The table is the section "## Layout", up to the next "## " heading. A line
"### " opens a folder: the first `name/` in backticks on it, or the top of the
tree when it has none. In each table row below it, every `name` in backticks
in the first cell is a file of that folder (it may name a subfolder, as in
`art/make_art.py`).

usage: layout_table.py SOURCE_DIR
"""
import os
import re
import subprocess
import sys

DOCUMENT = "docs/DEVELOPING.md"
SOURCE_SUFFIXES = (".cpp", ".h", ".cmake", ".sh", ".py", ".in")
SOURCE_NAMES = ("CMakeLists.txt", "CMakePresets.json")
DATA_FOLDERS = ("fuzz/corpus/",)


def starts_with_shebang(path):
    try:
        with open(path, "rb") as file:
            return file.read(2) == b"#!"
    except OSError:
        return False


def is_source(root, relative):
    if relative.startswith(DATA_FOLDERS):
        return False
    name = os.path.basename(relative)
    return (name in SOURCE_NAMES or name.endswith(SOURCE_SUFFIXES)
            or starts_with_shebang(os.path.join(root, relative)))


def tracked_files(root):
    """The files git tracks and the working tree holds, or None when root is
    not the top of a git checkout that git can read."""
    try:
        top = subprocess.run(["git", "-C", root, "rev-parse", "--show-toplevel"],
                             capture_output=True, text=True, check=True).stdout.strip()
        if os.path.realpath(top) != os.path.realpath(root):
            return None
        listing = subprocess.run(["git", "-C", root, "ls-files", "-z"],
                                 capture_output=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return None
    names = [name.decode("utf-8", "surrogateescape") for name in listing.split(b"\0") if name]
    # A file deleted in the working tree but not yet in the index is gone.
    return [name for name in names if os.path.lexists(os.path.join(root, name))]


def files_on_disk(root):
    found = []
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(name for name in subfolders if name != ".git"
                               and not os.path.exists(os.path.join(folder, name, "CMakeCache.txt")))
        relative = os.path.relpath(folder, root)
        found += [name if relative == "." else f"{relative}/{name}" for name in files]
    return found


def listed_files(document):
    """The paths the layout section names, each with its line number."""
    listed = []
    in_layout = False
    folder = ""
    for number, line in enumerate(document.splitlines(), 1):
        if line.startswith("## "):
            in_layout = line.strip() == "## Layout"
            folder = ""
        elif not in_layout:
            continue
        elif line.startswith("### "):
            folders = [name for name in re.findall(r"`([^`]+)`", line) if name.endswith("/")]
            folder = folders[0] if folders else ""
        elif line.startswith("|"):
            first_cell = line.strip("|").split("|")[0]
            listed += [(folder + name, number) for name in re.findall(r"`([^`]+)`", first_cell)]
    return listed


def main(arguments):
    if len(arguments) != 1:
        print("usage: layout_table.py SOURCE_DIR", file=sys.stderr)
        return 2
    root = arguments[0]
    try:
        with open(os.path.join(root, DOCUMENT), encoding="utf-8") as file:
            document = file.read()
    except OSError as error:
        print(f"FAIL: cannot read {DOCUMENT}: {error}", file=sys.stderr)
        return 1

    files = tracked_files(root)
    origin = "tracked by git"
    if files is None:
        files = files_on_disk(root)
        origin = "on disk (not a git checkout git can read)"
    sources = sorted(name for name in files if is_source(root, name))

    listed = listed_files(document)
    names = {name for name, _ in listed}
    missing = [name for name in sources if name not in names]
    absent = [(name, number) for name, number in listed
              if not os.path.isfile(os.path.join(root, name))]

    for name in missing:
        print(f"FAIL: {name} is not in the layout table of {DOCUMENT}", file=sys.stderr)
    for name, number in absent:
        print(f"FAIL: {DOCUMENT}:{number} names {name}, which is not there", file=sys.stderr)
    if missing or absent:
        return 1
    if not sources:
        print("FAIL: no source files found", file=sys.stderr)
        return 1
    print(f"{len(sources)} source files {origin}, every one in the layout table; "
          f"{len(listed)} names in the table, every one there")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

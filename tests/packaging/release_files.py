#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
"""Checks that the files of a release say the same things:

- debian/changelog, the AppStream releases and README's release entry are
  what scripts/news.py makes from NEWS, and README names no other version;
- debian/copyright is packaging/copyright, and LICENSE names the same holder
  and terms, and the licence of the SPDX lines;
- every package debian/control needs to build is installed by
  scripts/deps.sh (its run or binding list, or the test list for one needed
  by the tests only), and so is every package a binary package depends on
  (the calculator's in the run list, the bindings' in any list); and every
  package of the run and binding lists is named in debian/control.
"""
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
LICENCE_ID = "LicenseRef-Tervanis-Proprietary"


def fields(stanza):
    """A deb822 stanza's fields, folded lines joined."""
    out, name = {}, None
    for line in stanza.splitlines():
        if line[:1] in (" ", "\t") and name:
            out[name] += " " + line.strip()
        elif ":" in line:
            name, value = line.split(":", 1)
            out[name] = value.strip()
    return out


def relations(text):
    """(package, only for the tests) of a relation field; substitutions left out."""
    out = []
    for item in text.split(","):
        item = item.strip()
        if not item or item.startswith("${"):
            continue
        name = re.match(r"[a-z0-9][a-z0-9+.-]*", item).group(0)
        out.append((name, "<!nocheck>" in item))
    return out


def deps_lists():
    text = (ROOT / "scripts" / "deps.sh").read_text(encoding="utf-8")
    lists = {}
    for name in ("run", "binding", "test"):
        match = re.search(rf"^{name}_packages=\((.*?)\)", text, re.S | re.M)
        lists[name] = set(match.group(1).split()) if match else set()
    return lists


def problems():
    found = []
    news = subprocess.run([sys.executable, str(ROOT / "scripts" / "news.py"), "check"],
                          capture_output=True, text=True)
    if news.returncode != 0:
        found.append(news.stderr.strip() or "scripts/news.py check failed")

    version = re.search(r"^Version (\S+), ", (ROOT / "NEWS").read_text(encoding="utf-8"), re.M).group(1)
    readme = (ROOT / "README.md").read_text(encoding="utf-8")
    for named in sorted(set(re.findall(r"kestrune[_-](\d+(?:\.\d+)+)", readme)) - {version}):
        found.append(f"README.md names version {named} of the package, not {version}")

    copyright_text = (ROOT / "packaging" / "copyright").read_text(encoding="utf-8")
    if (ROOT / "debian" / "copyright").read_text(encoding="utf-8") != copyright_text:
        found.append("debian/copyright is not packaging/copyright")
    licence = (ROOT / "LICENSE").read_text(encoding="utf-8")
    holder = re.search(r"^Copyright: (.+)$", copyright_text, re.M)
    terms = re.search(r"^License: .*\n((?: .*\n?)+)", copyright_text, re.M)
    if not holder or f"Copyright {holder.group(1)}" not in licence:
        found.append("LICENSE does not name the holder of packaging/copyright")
    if not terms or " ".join(terms.group(1).split()) not in " ".join(licence.split()):
        found.append("LICENSE does not state the terms of packaging/copyright")
    if f"SPDX-License-Identifier: {LICENCE_ID}" not in licence:
        found.append(f"LICENSE does not name {LICENCE_ID}")

    stanzas = [fields(s) for s in (ROOT / "debian" / "control").read_text(encoding="utf-8").split("\n\n")
               if s.strip()]
    lists = deps_lists()
    built = lists["run"] | lists["binding"]
    everything = built | lists["test"]
    # (package, the lists that may install it, which they are called)
    needed = [(name, everything if tests_only else built,
               "run, binding or test list" if tests_only else "run or binding list")
              for name, tests_only in relations(stanzas[0].get("Build-Depends", ""))]
    ours = {s.get("Package") for s in stanzas[1:]}
    for binary in stanzas[1:]:
        # The calculator runs on what the run list installs; an engine's
        # binding needs its engine, which only the tests install.
        wanted, where = ((lists["run"], "run list") if binary.get("Package") == "kestrune"
                         else (everything, "run, binding or test list"))
        needed += [(name, wanted, where) for name, _ in relations(binary.get("Depends", ""))
                   if name not in ours]
    for name, wanted, where in needed:
        if name.startswith("debhelper"):
            continue  # the package build's own tool, not the CMake build's
        if name not in wanted:
            found.append(f"debian/control needs {name}, which the {where} of scripts/deps.sh lacks")
    # The other way round: what deps.sh installs to build and run is named
    # in debian/control, so a package build cannot miss it (g++ and make
    # come with build-essential, which every package build has, and which
    # Debian's policy leaves out of Build-Depends).
    named = {name for name, _, _ in needed}
    for name in sorted(built - named - {"g++", "make"}):
        found.append(f"scripts/deps.sh installs {name} to build or run, which debian/control does not name")
    checked = len(needed) + len(built)
    return found, checked


def main():
    found, checked = problems()
    for problem in found:
        print(f"FAIL: {problem}", file=sys.stderr)
    if found:
        return 1
    print(f"release files agree; {checked} package relations of debian/control and scripts/deps.sh match")
    return 0


if __name__ == "__main__":
    sys.exit(main())

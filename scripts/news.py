#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
"""Makes the release history's other forms from NEWS.

    news.py write   writes debian/changelog, packaging/releases.xml (the
                    AppStream releases) and the release entry of README.md
    news.py check   changes nothing; exits 1, naming each file, when one of
                    them is not what `write` would make

The build reads the version and date from NEWS itself; these files are kept
in the source because dpkg-buildpackage reads debian/changelog before any
build runs, and a build needs no Python.
"""
import datetime
import email.utils
import pathlib
import re
import sys
import textwrap
from xml.sax.saxutils import escape

ROOT = pathlib.Path(__file__).resolve().parent.parent
MAINTAINER = "Tervanis Inc. <info@tervanis.example>"
PACKAGE = "kestrune"
HEADING = re.compile(r"^Version (\d+(?:\.\d+){1,3}), (\d{4}-\d{2}-\d{2})$")
README_BEGIN = "<!-- release: made by scripts/news.py from NEWS -->"
README_END = "<!-- end of release -->"


class NewsError(Exception):
    pass


def parse(text):
    """The releases of NEWS, newest first: (version, date, [change, ...])."""
    releases = []
    for number, line in enumerate(text.splitlines(), 1):
        match = HEADING.match(line)
        if match:
            version, date = match.groups()
            datetime.date.fromisoformat(date)  # a ValueError names a day that does not exist
            releases.append((version, date, []))
        elif not releases or not line.strip() or re.fullmatch(r"-+", line):
            continue  # the title and preamble, blank lines, a heading's underline
        elif line.startswith("- "):
            releases[-1][2].append(line[2:].strip())
        elif line.startswith("  ") and releases[-1][2]:
            releases[-1][2][-1] += " " + line.strip()
        else:
            raise NewsError(f"NEWS line {number}: neither a change ('- ') nor its continuation")
    if not releases:
        raise NewsError("NEWS holds no 'Version X, YYYY-MM-DD' heading")
    for version, _, changes in releases:
        if not changes:
            raise NewsError(f"NEWS: version {version} lists no change")
    dates = [date for _, date, _ in releases]
    if dates != sorted(dates, reverse=True):
        raise NewsError("NEWS: the releases are not newest first")
    return releases


def release_time(date):
    """Noon UTC of the release day: the time the package's files carry."""
    day = datetime.date.fromisoformat(date)
    return datetime.datetime(day.year, day.month, day.day, 12, tzinfo=datetime.timezone.utc)


def debian_changelog(releases):
    entries = []
    for version, date, changes in releases:
        items = "\n".join(textwrap.fill(change, width=78, initial_indent="  * ",
                                        subsequent_indent="    ") for change in changes)
        stamp = email.utils.format_datetime(release_time(date))
        entries.append(f"{PACKAGE} ({version}) unstable; urgency=medium\n\n{items}\n\n"
                       f" -- {MAINTAINER}  {stamp}\n")
    return "\n".join(entries)


def appstream_releases(releases):
    out = ["<releases>"]
    for version, date, changes in releases:
        out.append(f'    <release version="{version}" date="{date}">')
        out.append("      <description>")
        out.append("        <ul>")
        out.extend(f"          <li>{escape(change)}</li>" for change in changes)
        out.append("        </ul>")
        out.append("      </description>")
        out.append("    </release>")
    out.append("  </releases>")
    return "\n".join(out) + "\n"


def readme(releases, current):
    begin = current.find(README_BEGIN)
    end = current.find(README_END)
    if begin < 0 or end < begin:
        raise NewsError(f"README.md lacks the lines {README_BEGIN} ... {README_END}")
    version, date, changes = releases[0]
    entry = [README_BEGIN, f"## Release {version}, {date}", ""]
    entry.extend(textwrap.fill(change, width=76, initial_indent="- ", subsequent_indent="  ")
                 for change in changes)
    entry.extend(["", "The earlier releases are listed in [NEWS](NEWS).", ""])
    return current[:begin] + "\n".join(entry) + current[end:]


def outputs():
    releases = parse((ROOT / "NEWS").read_text(encoding="utf-8"))
    return {
        ROOT / "debian" / "changelog": debian_changelog(releases),
        ROOT / "packaging" / "releases.xml": appstream_releases(releases),
        ROOT / "README.md": readme(releases, (ROOT / "README.md").read_text(encoding="utf-8")),
    }


def main(argv):
    if len(argv) != 2 or argv[1] not in ("write", "check"):
        print("usage: news.py write|check", file=sys.stderr)
        return 2
    try:
        made = outputs()
    except (NewsError, ValueError) as error:
        print(f"news.py: {error}", file=sys.stderr)
        return 1
    stale = []
    for path, text in made.items():
        if path.exists() and path.read_text(encoding="utf-8") == text:
            continue
        if argv[1] == "write":
            path.write_text(text, encoding="utf-8")
        else:
            stale.append(path.relative_to(ROOT))
    for path in stale:
        print(f"news.py: {path} is not what NEWS makes; run scripts/news.py write", file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

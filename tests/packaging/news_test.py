#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
"""scripts/news.py on small release histories: what it reads from a good one,
what it makes of it, and the faults it refuses, each with its message."""
import pathlib
import sys
import unittest

# scripts/ is no package: the script is imported from its folder.
sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent.parent / "scripts"))
import news  # noqa: E402

GOOD = """Title
=====

A preamble line.

Version 2.0.0.1, 2027-01-31
---------------------------

- A change whose text goes on
  on a second line, with <markup> & an ampersand.
- A second change.

Version 2.0.0.0, 2026-12-31
---------------------------

- The first release.
"""


class Parse(unittest.TestCase):
    def test_reads_releases_newest_first_with_folded_changes(self):
        self.assertEqual(news.parse(GOOD), [
            ("2.0.0.1", "2027-01-31", ["A change whose text goes on on a second line, with <markup> & an ampersand.",
                                       "A second change."]),
            ("2.0.0.0", "2026-12-31", ["The first release."]),
        ])

    def test_refuses_faulty_histories(self):
        cases = [
            ("no heading", "Title\n=====\n\nNothing yet.\n", "no 'Version X, YYYY-MM-DD' heading"),
            ("a release without changes", "Version 1.0, 2026-01-01\n---\n\nVersion 0.9, 2025-01-01\n- x\n",
             "version 1.0 lists no change"),
            ("oldest first", "Version 1.0, 2025-01-01\n- a\n\nVersion 1.1, 2026-01-01\n- b\n", "not newest first"),
            ("a line that is no change", "Version 1.0, 2026-01-01\n- a\nloose text\n", "NEWS line 3"),
        ]
        for name, text, message in cases:
            with self.subTest(name):
                with self.assertRaises(news.NewsError) as caught:
                    news.parse(text)
                self.assertIn(message, str(caught.exception))
        self.assertEqual(len(cases), 4)

    def test_refuses_a_day_that_does_not_exist(self):
        with self.assertRaises(ValueError):
            news.parse("Version 1.0, 2026-02-30\n- a\n")


class Outputs(unittest.TestCase):
    def test_debian_changelog_entry_per_release_at_noon_utc(self):
        text = news.debian_changelog(news.parse(GOOD))
        self.assertTrue(text.startswith("kestrune (2.0.0.1) unstable; urgency=medium\n\n"
                                        "  * A change whose text goes on on a second line, with <markup> & an\n"
                                        "    ampersand.\n  * A second change.\n\n"))
        self.assertIn("\n  * A second change.\n\n"
                      " -- Tervanis Inc. <info@tervanis.example>  Sun, 31 Jan 2027 12:00:00 +0000\n", text)
        self.assertIn("\nkestrune (2.0.0.0) unstable;", text)
        self.assertTrue(all(len(line) <= 80 for line in text.splitlines()))

    def test_appstream_descriptions_are_escaped(self):
        xml = news.appstream_releases(news.parse(GOOD))
        self.assertIn('<release version="2.0.0.1" date="2027-01-31">', xml)
        self.assertIn("with &lt;markup&gt; &amp; an ampersand.</li>", xml)

    def test_readme_entry_replaces_only_what_lies_between_the_markers(self):
        readme = f"before\n{news.README_BEGIN}\nold entry\n{news.README_END}\nafter\n"
        made = news.readme(news.parse(GOOD), readme)
        self.assertTrue(made.startswith(f"before\n{news.README_BEGIN}\n## Release 2.0.0.1, 2027-01-31\n"))
        self.assertTrue(made.endswith(f"{news.README_END}\nafter\n"))
        self.assertNotIn("old entry", made)
        with self.assertRaises(news.NewsError):
            news.readme(news.parse(GOOD), "no markers\n")


if __name__ == "__main__":
    unittest.main(verbosity=1)

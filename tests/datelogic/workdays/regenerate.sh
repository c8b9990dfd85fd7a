#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
# Rewrites the working-day reference table: the sheet from make_sheet.py, then
# the spreadsheet's own answers, computed headless (libreoffice-calc-nogui),
# into workdays.csv. The tests read only the CSV; run this after changing the
# cases and commit all three files.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
python3 "$here/make_sheet.py" > "$here/workdays.fods"
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
soffice -env:UserInstallation="file://$profile" --headless --convert-to csv --outdir "$here" "$here/workdays.fods"

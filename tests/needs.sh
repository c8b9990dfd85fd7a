#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
# Runs a test command when every program it needs is installed; otherwise
# names the missing ones and exits 77, which ctest counts as skipped.
#   needs.sh [PROGRAM...] -- COMMAND [ARGUMENT...]
set -euo pipefail
missing=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    command -v "$1" >/dev/null 2>&1 || missing+=("$1")
    shift
done
[ $# -ge 2 ] || { echo "usage: needs.sh [PROGRAM...] -- COMMAND [ARGUMENT...]" >&2; exit 2; }
shift
if [ ${#missing[@]} -gt 0 ]; then
    echo "SKIP: not installed: ${missing[*]}"
    exit 77
fi
exec "$@"

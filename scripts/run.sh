#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
# Sets up what building and running need, builds the calculator alone (no
# tests) into build-app/, and starts it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh" run
"$here/scripts/build.sh" app
exec "$here/build-app/shell/kestrune" "$@"

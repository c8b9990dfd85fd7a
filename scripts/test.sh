#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
# Sets up what is missing, builds, and runs every test: once in the normal
# build (build/), once more under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-sanitize/).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh" test
jobs=${CTEST_PARALLEL_LEVEL:-$(nproc)}
cd "$here"

./scripts/build.sh dev
ctest --preset dev -j "$jobs"

./scripts/build.sh sanitize
ctest --preset sanitize -j "$jobs"

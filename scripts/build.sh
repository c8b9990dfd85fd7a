#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
# Configures and builds one of the presets of CMakePresets.json (default: dev,
# into build/); further arguments go to the configure step.
#   build.sh [PRESET] [CMAKE_ARGUMENT...]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-dev}
shift || true
cmake --preset "$preset" "$@"
cmake --build --preset "$preset"

#!/usr/bin/env bash
# Sets up what is missing, builds, and starts the calculator.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh"
"$here/scripts/build.sh" "$here/build"
exec "$here/build/shell/kestrune" "$@"

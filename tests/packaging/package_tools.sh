#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#
# scripts/package.sh on a machine that lacks some of its tools: it must stop
# before building, with exit code 1 and one line naming exactly the missing
# tools and their packages. Each case runs the script with a PATH of links to
# the tools that are there.
#   package_tools.sh
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
tools=(cmake cpack ninja dpkg-buildflags dpkg-parsechangelog dpkg-shlibdeps dpkg-deb strip objcopy gzip)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# name | the tools left out | what the message must name
cases=(
    "no dpkg-buildflags|dpkg-buildflags|dpkg-buildflags (package dpkg-dev)"
    "no CMake nor Ninja|cmake cpack ninja|cmake (package cmake), cpack (package cmake), ninja (package ninja-build)"
    "no dpkg tools at all|dpkg-buildflags dpkg-parsechangelog dpkg-shlibdeps dpkg-deb|dpkg-buildflags (package dpkg-dev), dpkg-parsechangelog (package dpkg-dev), dpkg-shlibdeps (package dpkg-dev), dpkg-deb (package dpkg)"
)
failures=0 checked=0
for entry in "${cases[@]}"; do
    IFS='|' read -r name left_out named <<<"$entry"
    bin=$scratch/${checked}
    mkdir "$bin"
    ln -s "$(command -v dirname)" "$bin/dirname"
    for tool in "${tools[@]}"; do
        [[ " $left_out " == *" $tool "* ]] && continue
        ln -s "$(command -v "$tool")" "$bin/$tool"
    done
    status=0
    PATH=$bin "$BASH" "$here/scripts/package.sh" >"$scratch/out" 2>"$scratch/err" || status=$?
    checked=$((checked + 1))
    expected="package.sh: missing $named; ./scripts/deps.sh test installs them"
    if ((status != 1)) || [ -s "$scratch/out" ] || [ "$(cat "$scratch/err")" != "$expected" ]; then
        echo "FAIL: $name: exit $status, stdout '$(cat "$scratch/out")', stderr:" >&2
        sed 's/^/  /' "$scratch/err" >&2
        echo "  expected: $expected" >&2
        failures=$((failures + 1))
    fi
done
((checked == ${#cases[@]})) || { echo "FAIL: checked $checked of ${#cases[@]} cases" >&2; exit 1; }
((failures == 0)) || exit 1
echo "PASS: package.sh names the missing tools in one line and stops ($checked cases)"

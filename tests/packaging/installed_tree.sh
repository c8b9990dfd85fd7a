#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
# Installs the build with `cmake --install` into a temporary prefix and checks
# the installed tree there (check_installed_tree.sh).
#   installed_tree.sh BUILD_DIR VERSION_QUERY VERSION
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: installed_tree.sh BUILD_DIR VERSION_QUERY VERSION}
version_query=${2:?usage: installed_tree.sh BUILD_DIR VERSION_QUERY VERSION}
version=${3:?usage: installed_tree.sh BUILD_DIR VERSION_QUERY VERSION}

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
unset DESTDIR
if ! log=$(cmake --install "$build" --prefix "$prefix" 2>&1); then
    echo "$log" >&2
    exit 1
fi
"$here/check_installed_tree.sh" "$prefix" "$version_query" "$version"

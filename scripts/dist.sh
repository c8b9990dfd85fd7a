#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#
# Makes the source tarball of a commit with `git archive`: every tracked
# file but those .gitattributes marks export-ignore, under the folder
# kestrune-VERSION/, the version being NEWS's newest at that commit. The
# archive's times are the commit's, so one commit gives one tarball.
#   dist.sh [COMMIT] [OUTPUT_FOLDER]     (default: HEAD, build-dist/)
# Prints the tarball's path.
set -euo pipefail
cd "$(dirname "$0")/.."
commit=${1:-HEAD}
output=${2:-build-dist}
command -v git >/dev/null 2>&1 || { echo "dist.sh: git is not installed" >&2; exit 1; }
git rev-parse --verify -q "$commit^{commit}" >/dev/null || { echo "dist.sh: no commit '$commit'" >&2; exit 1; }
version=$(git show "$commit:NEWS" | sed -n 's/^Version \([0-9.]*\), [0-9-]*$/\1/p' | head -n1)
[ -n "$version" ] || { echo "dist.sh: NEWS at $commit names no version" >&2; exit 1; }
mkdir -p "$output"
tarball=$(realpath "$output")/kestrune-$version.tar.gz
git archive --format=tar --prefix="kestrune-$version/" "$commit" | gzip -n -9 >"$tarball"
echo "$tarball"

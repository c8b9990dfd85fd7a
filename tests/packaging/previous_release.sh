#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#
# Builds the package of the release before the current one from the git
# history, for the upgrade check: the release is the second in NEWS, its
# commit the newest one committed on or before that release's day whose
# version is that release (read from NEWS, or from project() in
# CMakeLists.txt before NEWS existed); later commits with the same version
# are work towards the next release, not the release. The commit's files,
# from `git archive`, are built with that commit's own scripts/package.sh in
# OUTPUT. Prints the package's path.
#   previous_release.sh OUTPUT
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
output=$(mkdir -p "${1:?usage: previous_release.sh OUTPUT}" && cd "$1" && pwd)
cd "$here"

previous=$(sed -n 's/^Version \([0-9.]*\), [0-9-]*$/\1/p' NEWS | sed -n 2p)
[ -n "$previous" ] || { echo "previous_release.sh: NEWS lists one release only" >&2; exit 1; }
released=$(sed -n 's/^Version [0-9.]*, \([0-9-]*\)$/\1/p' NEWS | sed -n 2p)
version_at() {
    if git cat-file -e "$1:NEWS" 2>/dev/null; then
        git show "$1:NEWS" | sed -n 's/^Version \([0-9.]*\), [0-9-]*$/\1/p' | head -n1
    else
        git show "$1:CMakeLists.txt" | sed -n 's/^project(Kestrune VERSION \([0-9.]*\).*/\1/p'
    fi
}
commit=
for candidate in $(git rev-list --before="$released 23:59:59 +0000" HEAD); do
    if [ "$(version_at "$candidate")" = "$previous" ]; then
        commit=$candidate
        break
    fi
done
[ -n "$commit" ] || { echo "previous_release.sh: no commit carries version $previous" >&2; exit 1; }
echo "previous release: $previous, commit $(git log -1 --format='%h %cs %s' "$commit")" >&2

rm -rf "$output/kestrune-$previous"
mkdir "$output/kestrune-$previous"
git archive "$commit" | tar -x -C "$output/kestrune-$previous"
debs=$(cd "$output/kestrune-$previous" && ./scripts/package.sh)
grep -E "/kestrune_${previous}_[^/]*\.deb$" <<<"$debs"

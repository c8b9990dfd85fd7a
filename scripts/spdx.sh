#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#
# The copyright and licence lines at the top of every source file git
# tracks (every one on disk outside a git checkout): C++ (.cpp, .cc, .h, .hpp, .h.in) with //, CMake (CMakeLists.txt,
# .cmake), shell (.sh), Python (.py) and any other file that starts with #!
# with #, after the #! line. A file that has both lines in its first five
# lines is left as it is, so running this again changes nothing.
#   spdx.sh           adds the lines where they are missing, naming each file
#   spdx.sh --check   changes nothing; lists the files without them, exit 1
set -euo pipefail
cd "$(dirname "$0")/.."
copyright="SPDX-FileCopyrightText: 2026 Tervanis Inc."
licence="SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary"
mode=${1:-add}
case $mode in add | --check) ;; *) echo "usage: spdx.sh [--check]" >&2; exit 2 ;; esac
# The files git tracks; outside a git checkout (a source tarball) the files
# on disk, build trees (folders holding CMakeCache.txt) left out.
source_files() {
    if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
        git ls-files -z
    else
        find . \( -name .git -o -type d -exec test -e '{}/CMakeCache.txt' \; \) -prune \
             -o -type f -printf '%P\0'
    fi
}

# The comment marker of a source file, or nothing for a file that is not one.
marker() {
    case $1 in
        fuzz/corpus/*) ;;  # seed inputs, not source
        *.cpp | *.cc | *.h | *.hpp | *.h.in) echo "//" ;;
        CMakeLists.txt | */CMakeLists.txt | *.cmake | *.sh | *.py) echo "#" ;;
        *) [ "$(head -c 2 "$1")" != "#!" ] || echo "#" ;;
    esac
}

has_lines() { head -n 5 "$1" | grep -qF "$copyright" && head -n 5 "$1" | grep -qF "$licence"; }

missing=0 checked=0
while IFS= read -r -d '' file; do
    [ -f "$file" ] && [ ! -L "$file" ] || continue
    comment=$(marker "$file")
    [ -n "$comment" ] || continue
    checked=$((checked + 1))
    has_lines "$file" && continue
    if [ "$mode" = --check ]; then
        echo "$file"
        missing=$((missing + 1))
        continue
    fi
    header="$comment $copyright"$'\n'"$comment $licence"$'\n'
    if [ "$(head -c 2 "$file")" = "#!" ]; then
        { head -n 1 "$file"; printf '%s' "$header"; tail -n +2 "$file"; } >"$file.spdx"
    else
        { printf '%s' "$header"; cat "$file"; } >"$file.spdx"
    fi
    chmod --reference="$file" "$file.spdx"
    mv "$file.spdx" "$file"
    echo "spdx.sh: added the lines to $file"
done < <(source_files)
((checked > 0)) || { echo "spdx.sh: no source file found" >&2; exit 1; }
if [ "$mode" = --check ]; then
    ((missing == 0)) || { echo "spdx.sh: $missing of $checked source files lack the SPDX lines; ./scripts/spdx.sh adds them" >&2; exit 1; }
    echo "spdx.sh: all $checked source files carry the SPDX lines"
fi

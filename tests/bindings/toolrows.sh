# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
# Shared by the engine tests (source it after setting tool): a failure
# message, and kestrune-calc's batch answers for the same rows.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# kestrune-calc --batch: exit status 1 says some rows have no delivery date,
# which the random rows always include.
calc() {
    local status=0
    "$tool" --batch --reason "$@" 2>/dev/null || status=$?
    [ "$status" -le 1 ] || fail "kestrune-calc --batch $* exited with $status"
}

// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// The program of the version fixtures: only its file matters.
int main()
{
    return 0;
}

// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Writes the bytes of its own program file's path, as the platform layer
// finds it, to standard output; exits 1 when it cannot be found.
#include <cstdio>

#include "platform/programfile.h"

int main()
{
    const auto path = platform::ProgramFilePath();
    if (!path)
        return 1;
    return std::fwrite(path->data(), 1, path->size(), stdout) == path->size() ? 0 : 2;
}

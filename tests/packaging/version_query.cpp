// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// version_query FILE [KEY]: prints one value of a program file's version
// resource, read through the platform layer as the About box reads it; KEY
// defaults to the About box's own, the file version. Exits 1 when the file
// has no resource or the resource lacks the key.
#include <cstdio>

#include "platform/versioninfo.h"

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: version_query FILE [KEY]\n");
        return 2;
    }
    const char* file = argv[1];
    const char* key = argc == 3 ? argv[2] : "\\StringFileInfo\\040904E4\\FileVersion";

    using Outcome = platform::FileVersionLookup::Outcome;
    const platform::FileVersionLookup found = platform::FileVersionValue(file, key);
    switch (found.outcome) {
    case Outcome::kFound:
        std::printf("%s\n", found.value.c_str());
        return 0;
    case Outcome::kNoResource:
        std::fprintf(stderr, "version_query: %s has no version resource\n", file);
        return 1;
    case Outcome::kNoValue:
        break;
    }
    std::fprintf(stderr, "version_query: %s holds no value %s\n", file, key);
    return 1;
}

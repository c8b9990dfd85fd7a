// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "platform/locale.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <string>

namespace platform {

char LocaleDecimalSeparator()
{
    // Reads the user's numeric category, then puts back whatever was set
    // before, so no other conversion in the process changes its meaning.
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    const std::string previous = current != nullptr ? current : "C";
    char separator = '.';
    if (std::setlocale(LC_NUMERIC, "") != nullptr) {
        const char* radix = nl_langinfo(RADIXCHAR);
        if (radix != nullptr && std::strlen(radix) == 1)
            separator = radix[0];
    }
    std::setlocale(LC_NUMERIC, previous.c_str());
    return separator;
}

}  // namespace platform

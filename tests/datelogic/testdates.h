// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Dates as readable text in test expectations and failure messages.
#pragma once

#include <cstdio>
#include <ostream>
#include <string>

#include "datelogic/calendar.h"

namespace datelogic {

inline std::string Iso(CalendarDate d)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", unsigned(d.year), unsigned(d.month), unsigned(d.day));
    return text;
}

inline CalendarDate FromIso(const char* iso)
{
    unsigned y = 0, m = 0, d = 0;
    std::sscanf(iso, "%u-%u-%u", &y, &m, &d);
    return {static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(m), static_cast<std::uint16_t>(d)};
}

inline void PrintTo(const CalendarDate& d, std::ostream* os) { *os << Iso(d); }

}  // namespace datelogic

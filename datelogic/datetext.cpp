// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "datelogic/datetext.h"

#include <cstring>

namespace datelogic {

namespace {

// Index 0 is the name for any number but 1..12.
constexpr std::string_view kMonthNames[13] = {"?Month?", "January", "February", "March",     "April",
                                              "May",     "June",    "July",     "August",    "September",
                                              "October", "November", "December"};

std::string_view MonthName(std::uint16_t month) { return kMonthNames[month >= 1 && month <= 12 ? month : 0]; }

}  // namespace

const char* CalculateMonth(std::uint16_t month) { return MonthName(month).data(); }

namespace {

// Writes the plain decimal digits of value (at most five) and returns the end.
char* writeDecimal(char* out, std::uint16_t value)
{
    const int count = value < 10 ? 1 : value < 100 ? 2 : value < 1000 ? 3 : value < 10000 ? 4 : 5;
    for (int i = count; i-- > 0; value /= 10)
        out[i] = static_cast<char>('0' + value % 10);
    return out + count;
}

}  // namespace

char* WriteDateText(CalendarDate date, char* out)
{
    const std::string_view name = MonthName(date.month);  // [7, 9] characters
    std::memcpy(out, name.data(), name.size());
    char* end = out + name.size();
    *end++ = ' ';
    end = writeDecimal(end, date.day);  // [1, 5] digits
    *end++ = ',';
    *end++ = ' ';
    return writeDecimal(end, date.year);  // [1, 5] digits: at most 9 + 1 + 5 + 2 + 5 = 22
}

DateText::DateText(CalendarDate date)
{
    size_ = static_cast<std::uint8_t>(WriteDateText(date, chars_.data()) - chars_.data());
}

std::string MakeDateString(std::uint16_t year, std::uint16_t month, std::uint16_t day)
{
    return std::string(DateText({year, month, day}).view());
}

std::string MakeDateString(CalendarDate date) { return std::string(DateText(date).view()); }

}  // namespace datelogic

// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

#include "datelogic/datetext.h"

namespace datelogic {
namespace {

// Checks that dates are written in English as month, day and year, whatever the locale. Numbers
// outside the calendar are still written, with a placeholder for the month name, and no error is
// raised. The last test switches the locale of the whole process and has to put it back before it
// can fail.
TEST(DateText, Table)
{
    const struct {
        std::uint16_t year, month, day;
        const char* text;
    } cases[] = {
        {2001, 3, 15, "March 15, 2001"},        {2001, 2, 28, "February 28, 2001"},
        {2000, 12, 31, "December 31, 2000"},    {1, 1, 1, "January 1, 1"},
        {0, 0, 0, "?Month? 0, 0"},              {2001, 13, 5, "?Month? 5, 2001"},
        {10000, 1, 15, "January 15, 10000"},    {65535, 9, 30, "September 30, 65535"},
        {65535, 65535, 65535, "?Month? 65535, 65535"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeDateString(c.year, c.month, c.day), c.text);
}

TEST(DateText, MonthNames)
{
    // Indexed by month number; 0 and 13 are the nearest values outside the year on either side.
    const char* names[] = {"?Month?", "January", "February", "March",     "April",   "May",      "June",    "July",
                           "August",  "September", "October", "November", "December", "?Month?"};
    for (std::uint16_t month = 0; month <= 13; ++month)
        EXPECT_STREQ(CalculateMonth(month), names[month]);
}

// Under a locale with German month names and "." grouping thousands, both
// for the C library and as the global C++ locale.
TEST(DateText, StaysEnglishAndUngroupedUnderAGroupingLocale)
{
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed (locale -a lists the installed ones; "
                        "scripts/deps.sh generates it)";
    // The C++ global locale is set as well, since streams take their number grouping from it and
    // not from the C library.
    const std::locale previous = std::locale::global(std::locale("de_DE.UTF-8"));
    // Copied at once, because the buffer behind localeconv may change with the next locale call.
    const std::string groupedThousands = std::localeconv()->thousands_sep;
    // The year needs five digits: grouping would turn it into "10.000".
    const std::string text = MakeDateString(10000, 5, 1);
    // Both locales are restored before the assertions, as a failed ASSERT returns early and would
    // leave later tests under German settings.
    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");
    ASSERT_EQ(groupedThousands, ".") << "the locale must group, or the test shows nothing";
    EXPECT_EQ(text, "May 1, 10000");
}

}  // namespace
}  // namespace datelogic

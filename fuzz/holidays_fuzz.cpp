// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
//
// Arbitrary bytes as a holiday file, in each of its three forms:
// 1. As they stand: whatever form they are taken for, every date read is a
//    date of the years 1 to 9999 and a fault names a line of the text.
// 2. After a comment line, which makes them a plain list: the same dates, or
//    a fault on the same line, as a second reading line by line with the C
//    library's sscanf.
// 3. After a header line, as CSV, and after BEGIN:VCALENDAR, as iCalendar
//    through libical: the same rules as in 1.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/holidayfile.h"

namespace {

using datelogic::CalendarDate;

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// At least the lines of the text: CSV also ends a record at a lone CR.
int LineCount(std::string_view text)
{
    const auto ends = std::count(text.begin(), text.end(), '\n') + std::count(text.begin(), text.end(), '\r');
    return 1 + static_cast<int>(ends);
}

void CheckReading(const cli::HolidayReading& reading, std::string_view text)
{
    for (const CalendarDate& date : reading.dates)
        Require(datelogic::IsComposable(date.year, date.month, date.day), "a holiday that is no date");
    if (reading.fault) {
        Require(reading.fault->line >= 0 && reading.fault->line <= LineCount(text), "a fault outside the text");
        Require(!reading.fault->message.empty(), "a fault without a message");
    } else {
        Require(!reading.dates.empty(), "a file without dates read as a calendar");
    }
}

struct PlainReading {
    std::vector<CalendarDate> dates;
    int faultLine = -1;
};

// The plain list's rules once more: a comment from "#", spaces and tabs
// around, then exactly YYYY-MM-DD naming a real date of the years 1 to 9999.
PlainReading ReadPlainList(std::string_view text)
{
    PlainReading reading;
    int line = 0;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        ++line;
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos)
            end = text.size();
        std::string entry(text.substr(begin, end - begin));
        begin = end + 1;
        if (!entry.empty() && entry.back() == '\r')
            entry.pop_back();
        entry = entry.substr(0, entry.find('#'));
        const std::size_t first = entry.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        entry = entry.substr(first, entry.find_last_not_of(" \t") - first + 1);
        unsigned year = 0, month = 0, day = 0;
        int used = 0;
        const bool digitsOnly = entry.size() == 10 && entry[4] == '-' && entry[7] == '-' &&
                                std::all_of(entry.begin(), entry.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
        if (!digitsOnly || std::sscanf(entry.c_str(), "%4u-%2u-%2u%n", &year, &month, &day, &used) != 3 ||
            used != 10 || !datelogic::IsComposable(static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
                                                     static_cast<std::uint16_t>(day))) {
            reading.faultLine = line;
            return reading;
        }
        reading.dates.push_back({static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
                                 static_cast<std::uint16_t>(day)});
    }
    return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    CheckReading(cli::ParseHolidayText(input), input);

    const std::string plain = "# holidays\n" + input;
    const cli::HolidayReading ours = cli::ParseHolidayText(plain);
    CheckReading(ours, plain);
    const PlainReading second = ReadPlainList(plain);
    if (second.faultLine > 0) {
        Require(ours.fault && ours.fault->line == second.faultLine, "a plain list's fault on another line");
    } else if (!second.dates.empty()) {
        Require(!ours.fault, "a plain list refused that reads");
        Require(ours.dates == second.dates, "a plain list read as other dates");
    }

    for (const char* head : {"date\n", "BEGIN:VCALENDAR\r\n"}) {
        const std::string text = head + input;
        CheckReading(cli::ParseHolidayText(text), text);
    }
    return 0;
}

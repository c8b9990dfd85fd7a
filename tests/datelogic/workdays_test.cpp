// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "datelogic/workdaydelivery.h"
#include "datelogic/workdays.h"
#include "testdates.h"

namespace datelogic {
namespace {

// Comparing these texts instead of the optionals makes a failure show readable dates, with one
// fixed phrase for no date.
std::string Describe(const std::optional<CalendarDate>& date) { return date ? Iso(*date) : "outside the range"; }

// Keeps empty fields, so a cell's position in a row stays its meaning. An empty text gives no
// parts at all.
std::vector<std::string> SplitAt(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator))
        parts.push_back(part);
    // std::getline yields nothing after a final separator, so "a,b," would give two parts; this
    // adds the empty third.
    if (!text.empty() && text.back() == separator)
        parts.emplace_back();
    return parts;
}

// Expects exactly one blank between dates: a doubled blank would give an empty part, which FromIso
// turns into 0000-00-00.
std::vector<CalendarDate> HolidaysFromIso(const std::string& text)
{
    std::vector<CalendarDate> dates;
    for (const std::string& iso : SplitAt(text, ' '))
        dates.push_back(FromIso(iso.c_str()));
    return dates;
}

// The spreadsheet's own answers (tests/datelogic/workdays/: the sheet, the
// script that wrote it and the command that computed it). Each row holds the
// inputs as ISO text and as the serials the spreadsheet computed with; a
// serial is a DateValue.
TEST(WorkingDays, AgreeWithTheSpreadsheetTable)
{
    std::ifstream csv(KESTRUNE_WORKDAYS_CSV);
    ASSERT_TRUE(csv) << KESTRUNE_WORKDAYS_CSV;
    std::string line;
    std::getline(csv, line);  // the header
    int rows = 0;
    int refused = 0;
    while (std::getline(csv, line)) {
        const std::vector<std::string> cells = SplitAt(line, ',');
        // The layout is fixed: name, operation, start, count or end, weekend, holidays, start
        // serial, end serial, holiday serials from cell 8, and the answer last. The check must
        // come before any indexing, and a fatal one is needed because the cells are read unchecked
        // below.
        ASSERT_EQ(cells.size(), 25u) << line;
        const std::string& name = cells[0];
        const bool add = cells[1] == "add";
        const CalendarDate start = FromIso(cells[2].c_str());
        const std::string& answer = cells.back();
        SCOPED_TRACE(name + ": " + line);
        ++rows;

        // Comparing serials first shows that both sides computed from the same inputs, so a later
        // mismatch points at the working-day rules and not at the reading of dates.
        EXPECT_EQ(ComposeDate(start), std::stod(cells[6])) << "the sheet's start serial";
        const std::optional<WeekendDays> weekend = ParseWeekendDays(cells[4]);
        ASSERT_TRUE(weekend.has_value());
        const std::vector<CalendarDate> holidays = cells[5].empty() ? std::vector<CalendarDate>{}
                                                                    : HolidaysFromIso(cells[5]);
        // Cells 8 to 23 leave room for sixteen holiday serials before the answer in cell 24.
        for (std::size_t i = 0; i < holidays.size(); ++i)
            EXPECT_EQ(ComposeDate(holidays[i]), std::stod(cells[8 + i])) << "the sheet's holiday serial";
        const std::optional<WorkingDayCalendar> calendar = WorkingDayCalendar::Create(*weekend, holidays);

        if (weekend->bits() == WeekendDays::kAllDays) {
            // The spreadsheet refuses such a weekend for a date and counts no
            // day for a span; we refuse both.
            EXPECT_FALSE(calendar.has_value());
            EXPECT_EQ(answer, add ? "#VALUE!" : "0");
            ++refused;
            continue;
        }
        ASSERT_TRUE(calendar.has_value());
        if (add) {
            const std::int64_t n = std::stoll(cells[3]);
            // An error text such as "#VALUE!" would make std::stod throw, so it may stand only in
            // rows handled by the refusal branch above.
            const double serial = std::stod(answer);
            // The sheet can answer with a serial past the last supported day; our side must then
            // give no date. The test comes before DecomposeDate so that such a serial is not
            // decomposed.
            const std::optional<CalendarDate> expected =
                serial > kLastDay ? std::nullopt : std::optional<CalendarDate>(DecomposeDate(serial));
            EXPECT_EQ(Describe(AddWorkingDays(start, n, *calendar)), Describe(expected));
        } else {
            const CalendarDate end = FromIso(cells[3].c_str());
            EXPECT_EQ(ComposeDate(end), std::stod(cells[7])) << "the sheet's end serial";
            EXPECT_EQ(WorkingDaysBetween(start, end, *calendar), std::optional<std::int64_t>(std::stoll(answer)));
        }
    }
    // Fixed totals keep a shortened or empty table from passing unnoticed, since the loop would
    // then check little or nothing. They must change along with the table.
    EXPECT_EQ(rows, 128);
    EXPECT_EQ(refused, 2);
}

// Where the spreadsheet cannot follow: the first days of year 1 (a Monday)
// and counts beyond any range.
struct EndCase {
    // An empty result means that no date may come back, either because the count leaves the range
    // or because the start is not a date.
    const char* start;
    std::int64_t n;
    const char* weekend;
    std::optional<const char*> result;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.start << " + " << c.n << " working days, " << c.weekend; }

class RangeEnds : public testing::TestWithParam<EndCase> {};

TEST_P(RangeEnds, GiveTheDateOrNothing)
{
    const EndCase& c = GetParam();
    // The weekend text is dereferenced unchecked, so each row must use one that parses. The empty
    // braces are the holiday list.
    const std::optional<WorkingDayCalendar> calendar = WorkingDayCalendar::Create(*ParseWeekendDays(c.weekend), {});
    ASSERT_TRUE(calendar.has_value());
    const std::optional<CalendarDate> expected =
        c.result ? std::optional<CalendarDate>(FromIso(*c.result)) : std::nullopt;
    EXPECT_EQ(Describe(AddWorkingDays(FromIso(c.start), c.n, *calendar)), Describe(expected));
}

// The extreme counts catch arithmetic that overflows before the range is checked; kMin in
// particular has no positive counterpart in 64 bits.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// The range holds 3652059 days: 521722 whole weeks and five more days, Monday to Friday. That
// makes 521722 * 5 + 5 = 2608615 working days without Saturdays and Sundays. The start is not
// counted, so one less, 2608614, leads from the first day to the last. With no weekend the same
// reasoning gives 3652058. Going back from Saturday 0001-01-06, five working days end on Monday
// the 1st and a sixth falls outside. The last rows start from texts that FromIso passes on
// unchecked although they are no dates.
INSTANTIATE_TEST_SUITE_P(
    WorkingDays, RangeEnds,
    testing::Values(EndCase{"0001-01-02", -1, "sat,sun", "0001-01-01"}, EndCase{"0001-01-01", -1, "sat,sun", {}},
                    EndCase{"0001-01-01", 0, "sat,sun", "0001-01-01"},
                    EndCase{"0001-01-06", -5, "sat,sun", "0001-01-01"}, EndCase{"0001-01-06", -6, "sat,sun", {}},
                    EndCase{"0001-01-07", -5, "mon", "0001-01-02"}, EndCase{"0001-01-07", -6, "mon", {}},
                    EndCase{"0001-01-01", 5, "sat,sun", "0001-01-08"},
                    EndCase{"0001-01-01", 2608614, "sat,sun", "9999-12-31"},
                    EndCase{"0001-01-01", 2608615, "sat,sun", {}},
                    EndCase{"9999-12-31", -2608614, "sat,sun", "0001-01-01"},
                    EndCase{"9999-12-31", -2608615, "sat,sun", {}},
                    EndCase{"0001-01-01", 3652058, "none", "9999-12-31"},
                    EndCase{"0001-01-01", 3652059, "none", {}}, EndCase{"2024-03-15", kMax, "sat,sun", {}},
                    EndCase{"2024-03-15", kMin, "sat,sun", {}}, EndCase{"2024-02-30", 1, "sat,sun", {}},
                    EndCase{"0000-12-31", 1, "sat,sun", {}}, EndCase{"10000-01-01", -1, "sat,sun", {}}));

// A span includes both of its ends, so the whole range gives 2608615, one more than the largest
// count that AddWorkingDays can take from the first day. Swapping the ends only changes the sign.
// Either end not being a date gives no count.
TEST(WorkingDays, CountTheWholeRangeAndRefuseNonDates)
{
    const WorkingDayCalendar calendar;
    EXPECT_EQ(WorkingDaysBetween(FromIso("0001-01-01"), FromIso("9999-12-31"), calendar), 2608615);
    EXPECT_EQ(WorkingDaysBetween(FromIso("9999-12-31"), FromIso("0001-01-01"), calendar), -2608615);
    EXPECT_EQ(WorkingDaysBetween(FromIso("2024-02-30"), FromIso("2024-03-01"), calendar), std::nullopt);
    EXPECT_EQ(WorkingDaysBetween(FromIso("2024-03-01"), FromIso("10000-01-01"), calendar), std::nullopt);
    EXPECT_EQ(WeekdayOf(FromIso("0001-01-01")), Weekday::kMonday);
    EXPECT_EQ(WeekdayOf(FromIso("9999-12-31")), Weekday::kFriday);
    EXPECT_EQ(WeekdayOf(FromIso("0000-01-01")), std::nullopt);
}

// The one day-at-a-time reference: a day is a working day when its weekday,
// counted from a known Monday, is not in the weekend and it is no holiday.
class SteppingCalendar {
public:
    SteppingCalendar(WeekendDays weekend, const std::vector<CalendarDate>& holidays)
        : weekend_(weekend), holidays_(holidays.begin(), holidays.end())
    {
    }
    // Expects a day inside the supported range, as it is turned back into a date for the holiday
    // lookup.
    bool isWorkingDay(DateValue day) const
    {
        const auto sinceMonday = static_cast<std::int64_t>(day - ComposeDate(2024, 1, 1));
        // The remainder is negative for days before 2024, so 7 is added and the remainder taken
        // again: 31 December 2023 is -1, which becomes 6, Sunday. This relies on Weekday counting
        // from Monday as 0.
        const auto weekday = static_cast<Weekday>(((sinceMonday % 7) + 7) % 7);
        return !weekend_.contains(weekday) && !holidays_.contains(DecomposeDate(day));
    }
    // The start day itself is never examined, so a count of 0 returns it even when it is a day
    // off.
    std::optional<CalendarDate> add(CalendarDate start, std::int64_t n) const
    {
        DateValue day = ComposeDate(start);
        const int step = n < 0 ? -1 : 1;
        // The only caller draws counts from -120 to 120, so negating n cannot overflow.
        for (std::int64_t left = n < 0 ? -n : n; left > 0;) {
            day += step;
            // Checked before isWorkingDay, so that only days inside the range are decomposed.
            if (day < kFirstDay || day > kLastDay)
                return std::nullopt;
            // The bool subtracts 1 on a working day and 0 otherwise, so days off are stepped over
            // without using up the count.
            left -= isWorkingDay(day);
        }
        return DecomposeDate(day);
    }
    // Counts from the earlier to the later date with both included, then puts a minus in front
    // when b comes first. Equal dates give 1 or 0, depending on whether that day is worked.
    std::int64_t between(CalendarDate a, CalendarDate b) const
    {
        const DateValue from = std::min(ComposeDate(a), ComposeDate(b));
        const DateValue to = std::max(ComposeDate(a), ComposeDate(b));
        std::int64_t count = 0;
        for (DateValue day = from; day <= to; ++day)
            count += isWorkingDay(day);
        return ComposeDate(b) < ComposeDate(a) ? -count : count;
    }

private:
    // std::set needs an ordering; serial order also treats equal dates as one, so repeated
    // holidays collapse here.
    struct ByDate {
        bool operator()(CalendarDate x, CalendarDate y) const { return ComposeDate(x) < ComposeDate(y); }
    };
    WeekendDays weekend_;
    std::set<CalendarDate, ByDate> holidays_;
};

// Random calendars, starts and counts, near the two ends of the range as
// well as anywhere: both operations against stepping one day at a time.
TEST(WorkingDays, AgreeWithSteppingOneDayAtATimeOnRandomCalendars)
{
    // The fixed seed makes a failure repeatable with the same standard library; the distributions
    // may draw differently under another one.
    std::mt19937_64 random(20241225);
    const auto first = static_cast<std::int64_t>(kFirstDay);
    const auto last = static_cast<std::int64_t>(kLastDay);
    // Calendars take turns by index modulo 3: the first 400 days, the whole range, the last 400
    // days. Drawn from the whole range alone, starts would hardly ever lie close enough to an end
    // for a count to leave it.
    const std::int64_t regions[3][2] = {{first, first + 400}, {first, last}, {last - 400, last}};
    int checked = 0;
    int outside = 0;
    for (int calendarIndex = 0; calendarIndex < 400; ++calendarIndex) {
        std::uniform_int_distribution<int> bits(0, 0x7E);  // never all seven
        const WeekendDays weekend = WeekendDays::FromBits(static_cast<std::uint8_t>(bits(random)));
        const std::int64_t* region = regions[calendarIndex % 3];
        std::uniform_int_distribution<std::int64_t> centre(region[0], region[1]);
        const std::int64_t middle = centre(random);
        // Holidays, starts and ends come from one window of at most 601 days, so that holidays
        // often fall between them. Clipping it to the range keeps every drawn serial a real date.
        std::uniform_int_distribution<std::int64_t> near(std::max(first, middle - 300), std::min(last, middle + 300));
        std::vector<CalendarDate> holidays;
        // Every fourth calendar has most of its days in the window off.
        const int holidayCount = calendarIndex % 4 == 3 ? 400 : std::uniform_int_distribution<int>(0, 40)(random);
        for (int i = holidayCount; i > 0; --i)
            holidays.push_back(DecomposeDate(static_cast<DateValue>(near(random))));
        // A holiday counted twice would move the results by one working day, so nearly every
        // calendar carries a repeated one.
        if (!holidays.empty())
            holidays.push_back(holidays.front());  // a duplicate
        const std::optional<WorkingDayCalendar> calendar = WorkingDayCalendar::Create(weekend, holidays);
        ASSERT_TRUE(calendar.has_value());
        // Gets the raw list, repeats included, so it does not depend on how WorkingDayCalendar
        // tidies its holidays.
        const SteppingCalendar reference(weekend, holidays);
        for (int i = 0; i < 25; ++i) {
            const CalendarDate start = DecomposeDate(static_cast<DateValue>(near(random)));
            const CalendarDate end = DecomposeDate(static_cast<DateValue>(near(random)));
            const std::int64_t n = std::uniform_int_distribution<std::int64_t>(-120, 120)(random);
            // Names the inputs of a failing draw, which could not be told from the loop counters
            // alone.
            SCOPED_TRACE(Iso(start) + " " + std::to_string(n) + " weekend " + weekend.mask());
            const std::optional<CalendarDate> expected = reference.add(start, n);
            ASSERT_EQ(Describe(AddWorkingDays(start, n, *calendar)), Describe(expected));
            ASSERT_EQ(WorkingDaysBetween(start, end, *calendar), reference.between(start, end)) << Iso(end);
            ASSERT_EQ(calendar->IsWorkingDay(start), reference.isWorkingDay(ComposeDate(start)));
            // An empty expectation adds 1; the total is tested after the loops.
            outside += !expected;
            ++checked;
        }
    }
    // 400 calendars times 25 draws.
    EXPECT_EQ(checked, 10000);
    EXPECT_GT(outside, 0) << "some counts should leave the range";
}

// The mask is written Monday first: "mon" is 1000000 and "sun" is 0000001. No mask means that the
// text must be refused.
struct WeekendText {
    const char* text;
    std::optional<const char*> mask;
};

void PrintTo(const WeekendText& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class WeekendTexts : public testing::TestWithParam<WeekendText> {};

TEST_P(WeekendTexts, ParseToTheirMask)
{
    const std::optional<WeekendDays> weekend = ParseWeekendDays(GetParam().text);
    // Fatal, because the comparison below dereferences the expected mask and may do so only when
    // both sides agree that there is one.
    ASSERT_EQ(weekend.has_value(), GetParam().mask.has_value());
    if (weekend) {
        EXPECT_EQ(weekend->mask(), *GetParam().mask);
    }
}

// Day names may be short or full, in any case and order, with blanks around them, but not cut
// elsewhere ("satur"). An empty entry or a repeated day refuses the whole text, and "none" must
// stand alone. A mask needs exactly seven digits, each 0 or 1. All seven days off still parses; it
// is WorkingDayCalendar::Create that refuses it.
INSTANTIATE_TEST_SUITE_P(
    WorkingDays, WeekendTexts,
    testing::Values(WeekendText{"sat,sun", "0000011"}, WeekendText{" Sat , SUN ", "0000011"},
                    WeekendText{"sun,sat", "0000011"}, WeekendText{"saturday,sunday", "0000011"},
                    WeekendText{"fri,sat", "0000110"}, WeekendText{"sun", "0000001"}, WeekendText{"mon", "1000000"},
                    WeekendText{"none", "0000000"}, WeekendText{"NONE", "0000000"},
                    WeekendText{"0000011", "0000011"}, WeekendText{"1010101", "1010101"},
                    WeekendText{"1111111", "1111111"}, WeekendText{"", {}}, WeekendText{"sat,,sun", {}},
                    WeekendText{"sat,", {}}, WeekendText{"sat,sat", {}}, WeekendText{"sat;sun", {}},
                    WeekendText{"satur", {}}, WeekendText{"000011", {}}, WeekendText{"00000111", {}},
                    WeekendText{"0000021", {}}, WeekendText{"none,sat", {}}));

// 23 March 2024 is a Saturday, so it is dropped from the holiday list yet stays a day off through
// the weekend. The two entries for 1 April become one, and the list comes back sorted although it
// was given unsorted.
TEST(WorkingDays, CalendarKeepsWorkingDayHolidaysOnceInOrderAndRefusesNoWorkingDay)
{
    const std::optional<WorkingDayCalendar> calendar = WorkingDayCalendar::Create(
        WeekendDays::SaturdaySunday(),
        {FromIso("2024-04-01"), FromIso("2024-03-23"), FromIso("2024-03-29"), FromIso("2024-04-01")});
    ASSERT_TRUE(calendar.has_value());
    const std::vector<CalendarDate> expected = {FromIso("2024-03-29"), FromIso("2024-04-01")};
    EXPECT_EQ(calendar->holidays(), expected);
    EXPECT_FALSE(calendar->IsWorkingDay(FromIso("2024-03-29")));
    EXPECT_FALSE(calendar->IsWorkingDay(FromIso("2024-03-23")));
    EXPECT_TRUE(calendar->IsWorkingDay(FromIso("2024-03-28")));

    // Creation fails when no weekday is left to work or when a holiday is not a date, as 29
    // February in 2023. One remaining weekday is enough.
    EXPECT_FALSE(WorkingDayCalendar::Create(WeekendDays::FromBits(0x7F), {}).has_value());
    EXPECT_FALSE(WorkingDayCalendar::Create(WeekendDays::SaturdaySunday(), {FromIso("2023-02-29")}).has_value());
    EXPECT_TRUE(WorkingDayCalendar::Create(WeekendDays::FromBits(0x3F), {}).has_value()) << "Sunday works";
}

// Durations in working days: the number rules of every duration, whole
// numbers only. From Friday 15 March 2024, with Good Friday off.
struct DurationCase {
    const char* start;
    const char* duration;
    DeliveryOutcome outcome;
    // Read only when the outcome is kOk, so other rows can leave it out. A row with a comma
    // separator must still fill this place, with "" if need be, to reach the last member.
    const char* delivery = "";
    char separator = '.';
};

void PrintTo(const DurationCase& c, std::ostream* os) { *os << c.start << " + '" << c.duration << "' working days"; }

class WorkingDayDurations : public testing::TestWithParam<DurationCase> {};

TEST_P(WorkingDayDurations, GiveTheDateOrTheOutcome)
{
    const DurationCase& c = GetParam();
    const std::optional<WorkingDayCalendar> calendar =
        WorkingDayCalendar::Create(WeekendDays::SaturdaySunday(), {FromIso("2024-03-29")});
    ASSERT_TRUE(calendar.has_value());
    // The separator applies to the duration text alone; the start is already a date.
    const DeliveryDate result = CalculateWorkingDayDelivery(FromIso(c.start), c.duration, *calendar, c.separator);
    EXPECT_EQ(result.outcome, c.outcome);
    // For any other outcome the date is not looked at, so the test makes no promise about its
    // content.
    if (c.outcome == DeliveryOutcome::kOk) {
        EXPECT_EQ(Iso(result.date), c.delivery);
    }
}

constexpr auto kOk = DeliveryOutcome::kOk;
constexpr auto kNotWhole = DeliveryOutcome::kNotWhole;
// Also expected when the start is not a date, as the last row shows with 30 February.
constexpr auto kOutside = DeliveryOutcome::kShiftOutOfRange;

// Ten working days from Friday 15 March: the 18th to 22nd make five, the 25th to 28th make nine,
// Good Friday and the weekend are skipped, and 1 April is the tenth. A count of 0 stays on
// Saturday the 16th. Wholeness has to be judged before rounding to double: "1e-499" would become 0
// and "0.99999999999999999" would become 1, and both would pass as whole. "1e400" does not fit a
// double and is an overflow, whereas "1e300" fits and is merely out of range.
INSTANTIATE_TEST_SUITE_P(
    WorkingDays, WorkingDayDurations,
    testing::Values(DurationCase{"2024-03-15", "10", kOk, "2024-04-01"},
                    DurationCase{"2024-03-15", " +1 ", kOk, "2024-03-18"},
                    DurationCase{"2024-03-15", "-1", kOk, "2024-03-14"},
                    DurationCase{"2024-03-16", "0", kOk, "2024-03-16"},
                    DurationCase{"2024-03-15", "1e1", kOk, "2024-04-01"},
                    DurationCase{"2024-03-15", "1.0", kOk, "2024-03-18"},
                    DurationCase{"2024-03-15", "-.0", kOk, "2024-03-15"},
                    DurationCase{"2024-03-15", "1,0", kOk, "2024-03-18", ','},
                    DurationCase{"2024-03-15", "1.5", kNotWhole}, DurationCase{"2024-03-15", "-0.5", kNotWhole},
                    DurationCase{"2024-03-15", "1,5", kNotWhole, "", ','},
                    DurationCase{"2024-03-15", "1e-499", kNotWhole},
                    DurationCase{"2024-03-15", "0.99999999999999999", kNotWhole},
                    DurationCase{"2024-03-15", "abc", DeliveryOutcome::kNotANumber},
                    DurationCase{"2024-03-15", "", DeliveryOutcome::kNotANumber},
                    DurationCase{"2024-03-15", "1.5", DeliveryOutcome::kNotANumber, "", ','},
                    DurationCase{"2024-03-15", "1e400", DeliveryOutcome::kOverflow},
                    DurationCase{"2024-03-15", "-1e400", DeliveryOutcome::kOverflow},
                    DurationCase{"2024-03-15", "1e300", kOutside}, DurationCase{"2024-03-15", "3000000", kOutside},
                    DurationCase{"9999-12-31", "1", kOutside}, DurationCase{"0001-01-01", "-1", kOutside},
                    DurationCase{"2024-02-30", "1", kOutside}));

}  // namespace
}  // namespace datelogic

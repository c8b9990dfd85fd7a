// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "datelogic/workdays.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace datelogic {
namespace {

// Days are counted from 1 January 0001, day 0, a Monday, so a day's weekday
// is its remainder by 7.
constexpr std::int64_t kLastDayIndex = static_cast<std::int64_t>(kLastDay - kFirstDay);  // 3652058

// A working-day count of this size or more leaves the years 1 to 9999 from
// any start: the whole range has fewer days.
constexpr std::int64_t kCountBeyondRange = kLastDayIndex + 1;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b < 0); }

std::optional<std::int64_t> DayIndexOf(CalendarDate date)
{
    if (!IsComposable(date.year, date.month, date.day))
        return std::nullopt;
    return static_cast<std::int64_t>(ComposeDate(date)) - static_cast<std::int64_t>(kFirstDay);  // [0, 3652058]
}

std::optional<CalendarDate> DateOfDayIndex(std::int64_t day)
{
    if (day < 0 || day > kLastDayIndex)
        return std::nullopt;
    return DecomposeDate(static_cast<DateValue>(day + static_cast<std::int64_t>(kFirstDay)));
}

// The first element not below value in a sorted array: a binary search
// without branches on the data, whose compare compiles to a conditional move,
// so an unpredictable holiday list costs no mispredictions.
std::size_t LowerBound(const std::vector<std::int32_t>& sorted, std::int64_t value)
{
    if (sorted.empty())
        return 0;
    const std::int32_t* base = sorted.data();
    std::size_t length = sorted.size();
    while (length > 1) {
        const std::size_t half = length / 2;
        base = base[half] < value ? base + half : base;
        length -= half;
    }
    return static_cast<std::size_t>(base - sorted.data()) + (*base < value);
}

constexpr std::array<std::string_view, 7> kShortNames = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
constexpr std::array<std::string_view, 7> kLongNames = {"monday", "tuesday",  "wednesday", "thursday",
                                                        "friday", "saturday", "sunday"};

bool EqualsIgnoringCase(std::string_view text, std::string_view lowerName)
{
    if (text.size() != lowerName.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lowerName[i])
            return false;
    }
    return true;
}

std::string_view TrimBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<Weekday> WeekdayNamed(std::string_view name)
{
    for (std::size_t i = 0; i < kShortNames.size(); ++i) {
        if (EqualsIgnoringCase(name, kShortNames[i]) || EqualsIgnoringCase(name, kLongNames[i]))
            return static_cast<Weekday>(i);
    }
    return std::nullopt;
}

}  // namespace

std::optional<Weekday> WeekdayOf(CalendarDate date)
{
    const std::optional<std::int64_t> day = DayIndexOf(date);
    if (!day)
        return std::nullopt;
    return static_cast<Weekday>(*day % 7);
}

std::string WeekendDays::mask() const
{
    std::string text(7, '0');
    for (int i = 0; i < 7; ++i) {
        if (contains(static_cast<Weekday>(i)))
            text[static_cast<std::size_t>(i)] = '1';
    }
    return text;
}

std::optional<WeekendDays> ParseWeekendDays(std::string_view text)
{
    text = TrimBlanks(text);
    if (EqualsIgnoringCase(text, "none"))
        return WeekendDays::None();
    if (text.size() == 7 && text.find_first_not_of("01") == std::string_view::npos) {
        WeekendDays weekend;
        for (std::size_t i = 0; i < 7; ++i) {
            if (text[i] == '1')
                weekend = weekend.with(static_cast<Weekday>(i));
        }
        return weekend;
    }
    WeekendDays weekend;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::optional<Weekday> day = WeekdayNamed(TrimBlanks(text.substr(0, comma)));
        if (!day || weekend.contains(*day))
            return std::nullopt;
        weekend = weekend.with(*day);
        if (comma == std::string_view::npos)
            return weekend;
        text.remove_prefix(comma + 1);
    }
}

WorkingDayCalendar::WorkingDayCalendar() : WorkingDayCalendar(WeekendDays::SaturdaySunday()) {}

WorkingDayCalendar::WorkingDayCalendar(WeekendDays weekend) : weekend_(weekend)
{
    std::int64_t working = 0;
    for (int i = 0; i < 7; ++i) {
        workingBefore_[i] = working;
        if (!weekend.contains(static_cast<Weekday>(i)))
            workingWeekday_[working++] = i;
    }
    workingBefore_[7] = working;
    workingPerWeek_ = working;  // [1, 7]: the callers refuse a weekend of every day
}

std::optional<WorkingDayCalendar> WorkingDayCalendar::Create(WeekendDays weekend,
                                                             const std::vector<CalendarDate>& holidays)
{
    if (weekend.bits() == WeekendDays::kAllDays)
        return std::nullopt;
    WorkingDayCalendar calendar(weekend);
    calendar.holidayRanks_.reserve(holidays.size());
    for (const CalendarDate& holiday : holidays) {
        const std::optional<std::int64_t> day = DayIndexOf(holiday);
        if (!day)
            return std::nullopt;
        if (!weekend.contains(static_cast<Weekday>(*day % 7)))
            calendar.holidayRanks_.push_back(static_cast<std::int32_t>(calendar.RankOf(*day)));  // [0, 3652059)
    }
    std::vector<std::int32_t>& ranks = calendar.holidayRanks_;
    std::sort(ranks.begin(), ranks.end());
    ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
    calendar.workingDaysBeforeHoliday_.resize(ranks.size());
    for (std::size_t k = 0; k < ranks.size(); ++k)
        calendar.workingDaysBeforeHoliday_[k] = ranks[k] - static_cast<std::int32_t>(k);
    return calendar;
}

std::vector<CalendarDate> WorkingDayCalendar::holidays() const
{
    std::vector<CalendarDate> dates;
    dates.reserve(holidayRanks_.size());
    for (const std::int32_t rank : holidayRanks_)
        dates.push_back(*DateOfDayIndex(DayOfRank(rank)));
    return dates;
}

bool WorkingDayCalendar::IsWorkingDay(CalendarDate date) const
{
    const std::optional<std::int64_t> day = DayIndexOf(date);
    if (!day || weekend_.contains(static_cast<Weekday>(*day % 7)))
        return false;
    const std::int64_t rank = RankOf(*day);
    return HolidaysBelow(rank + 1) == HolidaysBelow(rank);
}

std::int64_t WorkingDayCalendar::RankOf(std::int64_t day) const
{
    const std::int64_t week = FloorDiv(day, 7);
    return week * workingPerWeek_ + workingBefore_[day - week * 7];
}

std::int64_t WorkingDayCalendar::DayOfRank(std::int64_t rank) const
{
    const std::int64_t week = FloorDiv(rank, workingPerWeek_);
    return week * 7 + workingWeekday_[rank - week * workingPerWeek_];
}

std::int64_t WorkingDayCalendar::HolidaysBelow(std::int64_t rank) const
{
    return static_cast<std::int64_t>(LowerBound(holidayRanks_, rank));
}

// Working days are numbered in order, skipping the holidays: the working day
// of rank r has the number r - (holidays below r). A holiday's entry in
// workingDaysBeforeHoliday_ is the number the next working day has, so the
// holidays before the working day numbered t are those whose entry is at most
// t, and its rank is t plus their count.
std::optional<CalendarDate> AddWorkingDays(CalendarDate start, std::int64_t n, const WorkingDayCalendar& calendar)
{
    const std::optional<std::int64_t> day = DayIndexOf(start);
    if (!day)
        return std::nullopt;
    if (n == 0)
        return start;
    if (n >= kCountBeyondRange || n <= -kCountBeyondRange)
        return std::nullopt;
    // The number of the first working day after start, or of the last one
    // before it, then n - 1 further on.
    std::int64_t target = 0;  // (-7.4e6, 7.4e6)
    if (n > 0) {
        const std::int64_t rank = calendar.RankOf(*day + 1);
        target = rank - calendar.HolidaysBelow(rank) + n - 1;
    } else {
        const std::int64_t rank = calendar.RankOf(*day);
        target = rank - calendar.HolidaysBelow(rank) + n;
    }
    const auto holidaysBefore = static_cast<std::int64_t>(LowerBound(calendar.workingDaysBeforeHoliday_, target + 1));
    return DateOfDayIndex(calendar.DayOfRank(target + holidaysBefore));
}

std::optional<std::int64_t> WorkingDaysBetween(CalendarDate a, CalendarDate b, const WorkingDayCalendar& calendar)
{
    const std::optional<std::int64_t> dayA = DayIndexOf(a);
    const std::optional<std::int64_t> dayB = DayIndexOf(b);
    if (!dayA || !dayB)
        return std::nullopt;
    const std::int64_t from = calendar.RankOf(std::min(*dayA, *dayB));
    const std::int64_t to = calendar.RankOf(std::max(*dayA, *dayB) + 1);
    const std::int64_t count = (to - from) - (calendar.HolidaysBelow(to) - calendar.HolidaysBelow(from));
    return *dayB < *dayA ? -count : count;
}

}  // namespace datelogic

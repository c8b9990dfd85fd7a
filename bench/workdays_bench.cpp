// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
//
// Working days beside the plain calendar-day shift of the same starts and
// counts, timed in the same run: ratio_to_calendar_days.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "datelogic/workdays.h"
#include "pairedtiming.h"

namespace {

using datelogic::CalendarDate;
using datelogic::DateValue;

constexpr std::size_t kStarts = 4096;

CalendarDate DateOf(std::int64_t value) { return datelogic::DecomposeDate(static_cast<DateValue>(value)); }

struct Shifts {
    std::vector<CalendarDate> starts;
    std::vector<std::int64_t> counts;
};

// Starts in 2010 to 2050, counts of up to maxCount working days either way.
Shifts RandomShifts(std::int64_t maxCount)
{
    std::mt19937_64 random(20241225);
    std::uniform_int_distribution<std::int64_t> day(static_cast<std::int64_t>(datelogic::ComposeDate(2010, 1, 1)),
                                                    static_cast<std::int64_t>(datelogic::ComposeDate(2050, 12, 31)));
    std::uniform_int_distribution<std::int64_t> count(-maxCount, maxCount);
    Shifts shifts;
    for (std::size_t i = 0; i < kStarts; ++i) {
        shifts.starts.push_back(DateOf(day(random)));
        shifts.counts.push_back(count(random));
    }
    return shifts;
}

// 200 holidays on working days between 1980 and 2090, where the results of
// the shifts lie.
datelogic::WorkingDayCalendar CalendarWithHolidays(std::size_t count)
{
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::int64_t> day(static_cast<std::int64_t>(datelogic::ComposeDate(1980, 1, 1)),
                                                    static_cast<std::int64_t>(datelogic::ComposeDate(2090, 12, 31)));
    const datelogic::WorkingDayCalendar plain;
    std::vector<CalendarDate> holidays;
    while (holidays.size() < count) {
        const CalendarDate date = DateOf(day(random));
        if (plain.IsWorkingDay(date))
            holidays.push_back(date);
    }
    return *datelogic::WorkingDayCalendar::Create(datelogic::WeekendDays::SaturdaySunday(), holidays);
}

// The same count of calendar days: compose, add, decompose, with the range
// check a result needs.
CalendarDate AddCalendarDays(CalendarDate start, std::int64_t n)
{
    const auto day = static_cast<std::int64_t>(datelogic::ComposeDate(start)) + n;
    if (day < static_cast<std::int64_t>(datelogic::kFirstDay) || day > static_cast<std::int64_t>(datelogic::kLastDay))
        return {};
    return DateOf(day);
}

// Arguments: the largest count, the number of holidays.
void BM_AddWorkingDaysBesideCalendarDays(benchmark::State& state)
{
    const Shifts shifts = RandomShifts(state.range(0));
    const datelogic::WorkingDayCalendar calendar = CalendarWithHolidays(static_cast<std::size_t>(state.range(1)));
    bench::RunPaired(
        state, kStarts,
        [&] {
            for (std::size_t i = 0; i < kStarts; ++i)
                benchmark::DoNotOptimize(datelogic::AddWorkingDays(shifts.starts[i], shifts.counts[i], calendar));
        },
        [&] {
            for (std::size_t i = 0; i < kStarts; ++i)
                benchmark::DoNotOptimize(AddCalendarDays(shifts.starts[i], shifts.counts[i]));
        },
        "calendar_days");
}
BENCHMARK(BM_AddWorkingDaysBesideCalendarDays)
    ->ArgNames({"max_n", "holidays"})
    ->Args({10, 200})
    ->Args({10000, 0})
    ->Args({10000, 200})
    ->Args({10000, 5000})
    ->UseManualTime();

void BM_WorkingDaysBetween(benchmark::State& state)
{
    const Shifts shifts = RandomShifts(10000);
    const datelogic::WorkingDayCalendar calendar = CalendarWithHolidays(200);
    std::vector<CalendarDate> ends;
    for (std::size_t i = 0; i < kStarts; ++i)
        ends.push_back(AddCalendarDays(shifts.starts[i], shifts.counts[i]));
    for (auto _ : state) {
        for (std::size_t i = 0; i < kStarts; ++i)
            benchmark::DoNotOptimize(datelogic::WorkingDaysBetween(shifts.starts[i], ends[i], calendar));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kStarts));
}
BENCHMARK(BM_WorkingDaysBetween);

}  // namespace

// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Composing and decomposing against std::chrono's civil-calendar conversions
// of the same dates, and the month shift.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <stdexcept>
#include <vector>

#include "datelogic/calendar.h"
#include "pairedtiming.h"

namespace {

using datelogic::CalendarDate;
using datelogic::DateValue;

constexpr std::size_t kDates = 4096;
// Days from 30 December 1899 (day 0 of a DateValue) to 1 January 1970.
constexpr int kUnixEpochDateValue = 25569;

std::vector<CalendarDate> RandomDates()
{
    std::mt19937 random(20240315);
    std::uniform_int_distribution<int> dayNumber(static_cast<int>(datelogic::kFirstDay),
                                                 static_cast<int>(datelogic::kLastDay));
    std::vector<CalendarDate> dates;
    for (std::size_t i = 0; i < kDates; ++i) {
        const std::chrono::year_month_day ymd{
            std::chrono::sys_days{std::chrono::days{dayNumber(random) - kUnixEpochDateValue}}};
        dates.push_back({static_cast<std::uint16_t>(static_cast<int>(ymd.year())),
                         static_cast<std::uint16_t>(static_cast<unsigned>(ymd.month())),
                         static_cast<std::uint16_t>(static_cast<unsigned>(ymd.day()))});
    }
    return dates;
}

// The reference checks its input like ComposeDate does, so both reject
// impossible dates.
DateValue ChronoCompose(CalendarDate date)
{
    const std::chrono::year_month_day ymd{std::chrono::year{date.year}, std::chrono::month{date.month},
                                          std::chrono::day{date.day}};
    if (!ymd.ok())
        throw std::invalid_argument("not a date");
    return std::chrono::sys_days{ymd}.time_since_epoch().count() + kUnixEpochDateValue;
}

CalendarDate ChronoDecompose(DateValue value)
{
    const std::chrono::year_month_day ymd{
        std::chrono::sys_days{std::chrono::days{static_cast<int>(value) - kUnixEpochDateValue}}};
    return {static_cast<std::uint16_t>(static_cast<int>(ymd.year())),
            static_cast<std::uint16_t>(static_cast<unsigned>(ymd.month())),
            static_cast<std::uint16_t>(static_cast<unsigned>(ymd.day()))};
}

void BM_Compose(benchmark::State& state)
{
    const auto dates = RandomDates();
    bench::RunPaired(
        state, dates.size(),
        [&] {
            for (const CalendarDate& date : dates)
                benchmark::DoNotOptimize(datelogic::ComposeDate(date));
        },
        [&] {
            for (const CalendarDate& date : dates)
                benchmark::DoNotOptimize(ChronoCompose(date));
        });
}
BENCHMARK(BM_Compose)->UseManualTime();

// Ours and the reference over the same values, timed in the same run.
void DecomposePaired(benchmark::State& state, const std::vector<DateValue>& values)
{
    bench::RunPaired(
        state, values.size(),
        [&] {
            for (DateValue value : values)
                benchmark::DoNotOptimize(datelogic::DecomposeDate(value));
        },
        [&] {
            for (DateValue value : values)
                benchmark::DoNotOptimize(ChronoDecompose(value));
        });
}

void BM_Decompose(benchmark::State& state)
{
    std::vector<DateValue> values;
    for (const CalendarDate& date : RandomDates())
        values.push_back(datelogic::ComposeDate(date));
    DecomposePaired(state, values);
}
BENCHMARK(BM_Decompose)->UseManualTime();

// Results with a time of day take the millisecond rounding; the reference
// takes whole days toward zero, which is the same day for these values.
void BM_DecomposeWithTimeOfDay(benchmark::State& state)
{
    std::vector<DateValue> values;
    for (const CalendarDate& date : RandomDates()) {
        const DateValue whole = datelogic::ComposeDate(date);
        values.push_back(whole + (whole < 0 ? -0.25 : 0.25));
    }
    DecomposePaired(state, values);
}
BENCHMARK(BM_DecomposeWithTimeOfDay)->UseManualTime();

void BM_AddMonthsToDate(benchmark::State& state)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> months(-240, 240);
    std::vector<DateValue> starts;
    std::vector<datelogic::Extended> counts;
    for (const CalendarDate& date : RandomDates()) {
        // Keep every shift inside the years 1..9999.
        starts.push_back(datelogic::ComposeDate({static_cast<std::uint16_t>(date.year % 9900 + 50), date.month,
                                                 date.month == 2 ? std::uint16_t{28} : date.day}));
        counts.push_back(months(random) + (counts.size() % 4) * 0.25L);
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < starts.size(); ++i)
            benchmark::DoNotOptimize(datelogic::AddMonthsToDate(starts[i], counts[i]));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * starts.size()));
}
BENCHMARK(BM_AddMonthsToDate);

}  // namespace

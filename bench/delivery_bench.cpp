// The duration-text conversion and one whole delivery calculation, with the
// pieces of the calculation measured alone so a slow whole can be split.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "datelogic/calendarstate.h"
#include "datelogic/datetext.h"
#include "datelogic/delivery.h"
#include "datelogic/numbertext.h"

namespace {

using datelogic::CalendarDate;

const std::array<std::string, 8> kDurationTexts{"3", "1.5", " 21 ", "-730119", "1e2", "0.9999999999", "+7",
                                                "100000"};

void BM_StrToFloat(benchmark::State& state)
{
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(datelogic::StrToFloat(kDurationTexts[i], '.'));
        i = (i + 1) % kDurationTexts.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StrToFloat);

void BM_MakeDateString(benchmark::State& state)
{
    const CalendarDate date{2024, 9, 30};
    for (auto _ : state)
        benchmark::DoNotOptimize(datelogic::MakeDateString(date));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MakeDateString);

// Each run gets another duration and unit, so the calendar really moves.
constexpr std::array<const char*, 4> kRunDurations{"3", "1.5", "21", "2"};
constexpr std::array<int, 4> kRunUnits{datelogic::kWeeks, datelogic::kDays, datelogic::kDays, datelogic::kMonths};

// The calculation's arithmetic alone, without the roles and the text: the
// difference to BM_CalculateDeliveryDate is what the roles and text cost.
void BM_ComputeDeliveryDate(benchmark::State& state)
{
    const std::array<std::string, 4> durations{kRunDurations[0], kRunDurations[1], kRunDurations[2],
                                               kRunDurations[3]};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(datelogic::ComputeDeliveryDate({2024, 3, 15}, durations[i], kRunUnits[i], '.'));
        i = (i + 1) % durations.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComputeDeliveryDate);

// The five roles as plain members; the delivery calendar is a CalendarState.
class PlainRoles final : public datelogic::DeliveryRoles {
public:
    CalendarDate start{2024, 3, 15};
    std::string duration = "0";
    int unit = datelogic::kDays;
    datelogic::CalendarState deliveryCalendar{{2024, 3, 15}};
    std::string deliveryText;

    CalendarDate startDate() const override { return start; }
    std::string durationText() const override { return duration; }
    int unitIndex() const override { return unit; }
    void takeDeliveryDate(CalendarDate date) override { deliveryCalendar.takeDate(date); }
    void setDeliveryText(const std::string& text) override { deliveryText = text; }
};

void BM_CalculateDeliveryDate(benchmark::State& state)
{
    // Setting the inputs is a few nanoseconds, far below the pause-timer's.
    PlainRoles roles;
    std::size_t i = 0;
    for (auto _ : state) {
        roles.duration = kRunDurations[i];
        roles.unit = kRunUnits[i];
        i = (i + 1) % kRunDurations.size();
        datelogic::CalculateDeliveryDate(roles, '.');
        benchmark::DoNotOptimize(roles.deliveryText.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CalculateDeliveryDate);

}  // namespace

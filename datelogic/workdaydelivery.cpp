// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "datelogic/workdaydelivery.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "datelogic/numbertext.h"

namespace datelogic {
namespace {

DeliveryDate Shifted(CalendarDate start, std::int64_t n, const WorkingDayCalendar& calendar)
{
    const std::optional<CalendarDate> delivery = AddWorkingDays(start, n, calendar);
    if (!delivery)
        return {DeliveryOutcome::kShiftOutOfRange, {}};
    return {DeliveryOutcome::kOk, *delivery};
}

}  // namespace

DeliveryDate CalculateWorkingDayDelivery(CalendarDate start, std::string_view durationText,
                                         const WorkingDayCalendar& calendar, char decimalSeparator)
{
    // Most durations are plain whole numbers: no extended arithmetic.
    if (const std::optional<std::int64_t> count = PlainWholeNumber(durationText))
        return Shifted(start, *count, calendar);
    const std::optional<Extended> duration = TryTextToExtended(durationText, decimalSeparator);
    if (!duration)
        return {DeliveryOutcome::kNotANumber, {}};
    const std::optional<double> n = TryRoundToDouble(*duration);
    if (!n)
        return {DeliveryOutcome::kOverflow, {}};
    // Judged on the value as typed: 0.99999999999999999 is not whole,
    // although it rounds to the double 1.
    if (*duration != std::trunc(*duration))
        return {DeliveryOutcome::kNotWhole, {}};
    // Range-checked before the conversion: beyond a few million working days
    // every start leaves the years 1 to 9999.
    if (!(std::fabs(*n) < 1e7))
        return {DeliveryOutcome::kShiftOutOfRange, {}};
    return Shifted(start, static_cast<std::int64_t>(*n), calendar);
}

}  // namespace datelogic

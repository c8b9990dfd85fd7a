#include "datelogic/delivery.h"

#include "datelogic/numbertext.h"

namespace datelogic {
namespace {

DeliveryResult Failed(DeliveryOutcome outcome) { return {outcome, std::nullopt, DateText()}; }

}  // namespace

DeliveryResult CalculateDelivery(CalendarDate start, std::string_view durationText, int unitIndex,
                                 char decimalSeparator)
{
    const std::optional<Extended> duration = TryTextToExtended(durationText, decimalSeparator);
    if (!duration)
        return Failed(DeliveryOutcome::kNotANumber);
    const std::optional<double> n = TryRoundToDouble(*duration);
    if (!n)
        return Failed(DeliveryOutcome::kOverflow);
    if (!IsComposable(start.year, start.month, start.day))
        return Failed(DeliveryOutcome::kShiftOutOfRange);
    const DateValue startValue = ComposeDate(start);

    // Days and weeks are summed in the extended type and rounded once.
    std::optional<DateValue> result;
    switch (unitIndex) {
    case kDays:
    case kWeeks:
        // Only the weeks' product can pass the double range: a start is
        // below 3e6, far under the last step between doubles near the top.
        result = TryRoundToDouble(static_cast<Extended>(startValue) +
                                  static_cast<Extended>(*n) * (unitIndex == kWeeks ? 7 : 1));
        if (!result)
            return Failed(DeliveryOutcome::kOverflow);
        break;
    case kMonths:
        result = TryAddMonthsToDate(startValue, *n);
        if (!result)
            return Failed(DeliveryOutcome::kShiftOutOfRange);
        break;
    case kYears:
        result = TryAddYearsToDate(startValue, *n);
        if (!result)
            return Failed(DeliveryOutcome::kShiftOutOfRange);
        break;
    default:
        result = 0;
        break;
    }

    const CalendarDate delivery = DecomposeDate(*result);
    if (delivery.isNull())  // the calendar keeps its date; the text still shows the decomposition
        return {DeliveryOutcome::kBeforeYear1, std::nullopt, DateText(delivery)};
    if (delivery.year > 9999)
        return Failed(DeliveryOutcome::kAfterYear9999);
    return {DeliveryOutcome::kOk, delivery, DateText(delivery)};
}

}  // namespace datelogic

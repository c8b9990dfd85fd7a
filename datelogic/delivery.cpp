#include "datelogic/delivery.h"

#include "datelogic/datetext.h"
#include "datelogic/numbertext.h"

namespace datelogic {

DateValue DeliveryDateValue(DateValue start, double n, int unitIndex)
{
    switch (unitIndex) {
    case kDays:
        return RoundToDouble(static_cast<Extended>(start) + n);
    case kWeeks:
        return RoundToDouble(static_cast<Extended>(start) + static_cast<Extended>(n) * 7);
    case kMonths:
        return AddMonthsToDate(start, n);
    case kYears:
        return AddYearsToDate(start, n);
    default:
        return 0;
    }
}

CalendarDate ComputeDeliveryDate(CalendarDate start, std::string_view durationText, int unitIndex,
                                 char decimalSeparator)
{
    const double n = StrToFloat(durationText, decimalSeparator);
    return DecomposeDate(DeliveryDateValue(ComposeDate(start), n, unitIndex));
}

DateValue CalculateStartDateTime(const DeliveryRoles& roles) { return ComposeDate(roles.startDate()); }

void ClearDeliveryInfo(DeliveryRoles& roles) { roles.setDeliveryText(std::string()); }

void CalculateDeliveryDate(DeliveryRoles& roles, char decimalSeparator)
{
    try {
        const double n = StrToFloat(roles.durationText(), decimalSeparator);
        const int unitIndex = roles.unitIndex();
        const CalendarDate delivery = DecomposeDate(DeliveryDateValue(CalculateStartDateTime(roles), n, unitIndex));
        // Before 1 January 0001 the calendar keeps its date; the text still
        // shows what the decomposition gave.
        if (!delivery.isNull())
            roles.takeDeliveryDate(delivery);  // may run a nested calculation
        roles.setDeliveryText(MakeDateString(delivery));
    } catch (const EConvertError&) {
        ClearDeliveryInfo(roles);
    }
}

}  // namespace datelogic

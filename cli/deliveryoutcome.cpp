#include "cli/deliveryoutcome.h"

#include "datelogic/datetext.h"
#include "datelogic/delivery.h"
#include "datelogic/errors.h"
#include "datelogic/numbertext.h"

namespace cli {

std::string_view StatusName(DeliveryStatus status)
{
    switch (status) {
    case DeliveryStatus::kOk:
        return "ok";
    case DeliveryStatus::kEmpty:
        return "empty";
    case DeliveryStatus::kOverflow:
        return "overflow";
    case DeliveryStatus::kInvalid:
        return "invalid";
    }
    return "invalid";
}

DeliveryOutcome EvaluateDelivery(datelogic::CalendarDate start, std::string_view durationText, int unitIndex,
                                 char decimalSeparator)
{
    try {
        const datelogic::CalendarDate delivery =
            datelogic::ComputeDeliveryDate(start, durationText, unitIndex, decimalSeparator);
        // The delivery calendar cannot take a year above 9999, so the box
        // stays empty; year 0 ("?Month? 0, 0") is a text like any other.
        if (delivery.year > 9999)
            return {DeliveryStatus::kEmpty, {}, true};
        return {DeliveryStatus::kOk, datelogic::MakeDateString(delivery), false};
    } catch (const datelogic::EConvertError&) {
        return {DeliveryStatus::kEmpty, {}, false};
    } catch (const datelogic::EFloatingOverflow&) {
        return {DeliveryStatus::kOverflow, {}, false};
    }
}

std::string DescribeEmptyOutcome(const DeliveryOutcome& outcome, std::string_view durationText,
                                 char decimalSeparator)
{
    if (outcome.afterLastDay)
        return "the delivery date lies after December 31, 9999";
    // The calculation reports both of its conversion failures the same way;
    // converting the text again on this rare path tells them apart.
    try {
        datelogic::StrToFloat(durationText, decimalSeparator);
    } catch (const datelogic::EConvertError&) {
        return "the duration '" + std::string(durationText) + "' is not a number";
    }
    return "the shifted date lies outside the years 1 to 9999";
}

}  // namespace cli

#include "cli/deliveryoutcome.h"

namespace cli {

using datelogic::DeliveryOutcome;

DeliveryStatus StatusOf(DeliveryOutcome outcome)
{
    switch (outcome) {
    case DeliveryOutcome::kOk:
        return DeliveryStatus::kOk;
    case DeliveryOutcome::kBeforeYear1:
        return DeliveryStatus::kRange;
    case DeliveryOutcome::kNotANumber:
    case DeliveryOutcome::kShiftOutOfRange:
    case DeliveryOutcome::kAfterYear9999:
        return DeliveryStatus::kEmpty;
    case DeliveryOutcome::kOverflow:
        return DeliveryStatus::kOverflow;
    }
    return DeliveryStatus::kInvalid;
}

std::string_view StatusName(DeliveryStatus status)
{
    switch (status) {
    case DeliveryStatus::kOk:
        return "ok";
    case DeliveryStatus::kEmpty:
        return "empty";
    case DeliveryStatus::kOverflow:
        return "overflow";
    case DeliveryStatus::kRange:
        return "range";
    case DeliveryStatus::kInvalid:
        return "invalid";
    }
    return "invalid";
}

}  // namespace cli

// One delivery calculation as the tool reports it: the text the delivery date
// box would show, or why it would stay empty, or the floating-point overflow.
#pragma once

#include <string>
#include <string_view>

#include "datelogic/calendar.h"

namespace cli {

enum class DeliveryStatus { kOk, kEmpty, kOverflow, kInvalid };

// The status column's word for each status.
std::string_view StatusName(DeliveryStatus status);

struct DeliveryOutcome {
    DeliveryStatus status = DeliveryStatus::kOk;
    // The delivery text for kOk (including "?Month? 0, 0"); empty otherwise.
    std::string text;
    // For kEmpty: whether the delivery date lies after 31 December 9999 (the
    // calculation succeeded) rather than the calculation failing to convert.
    bool afterLastDay = false;
};

DeliveryOutcome EvaluateDelivery(datelogic::CalendarDate start, std::string_view durationText, int unitIndex,
                                 char decimalSeparator);

// A one-line reason for an empty outcome, without a trailing newline.
std::string DescribeEmptyOutcome(const DeliveryOutcome& outcome, std::string_view durationText,
                                 char decimalSeparator);

}  // namespace cli

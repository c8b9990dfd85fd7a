// How the tool reports a delivery calculation: the status column's word for
// each outcome.
#pragma once

#include <string_view>

#include "datelogic/delivery.h"

namespace cli {

// kInvalid: a row the tool could not read, so no calculation ran.
enum class DeliveryStatus { kOk, kEmpty, kOverflow, kRange, kInvalid };

// ok for a delivery date text ("?Month? 0, 0" included), empty for the
// calculation's failures that leave the box empty, overflow for the
// floating-point overflow.
DeliveryStatus StatusOf(datelogic::DeliveryOutcome outcome);

// The status column's word for each status.
std::string_view StatusName(DeliveryStatus status);

}  // namespace cli

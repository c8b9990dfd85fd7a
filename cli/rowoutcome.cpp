#include "cli/rowoutcome.h"

#include <optional>

#include "cli/toolinput.h"
#include "datelogic/datetext.h"
#include "datelogic/delivery.h"
#include "datelogic/errors.h"
#include "datelogic/numbertext.h"

namespace cli {

std::string_view ReasonText(RowReason reason)
{
    switch (reason) {
    case RowReason::kNone:
        return "";
    case RowReason::kNotANumber:
        return "not a number";
    case RowReason::kShiftOutOfRange:
        return "shifted year outside 1 to 9999";
    case RowReason::kBeforeYear1:
        return "before year 1";
    case RowReason::kAfterYear9999:
        return "after year 9999";
    case RowReason::kOverflow:
        return "floating point overflow";
    case RowReason::kInvalidStart:
        return "invalid start";
    case RowReason::kUnknownUnit:
        return "unknown unit";
    }
    return "";
}

RowOutcome EvaluateRow(std::string_view startText, std::string_view durationText, std::string_view unitText,
                       char decimalSeparator, datelogic::CalendarDate today)
{
    RowOutcome outcome;
    const std::optional<datelogic::CalendarDate> start = ParseStart(startText, today);
    if (!start) {
        outcome.reason = RowReason::kInvalidStart;
        return outcome;
    }
    const std::optional<int> unit = ParseUnit(unitText);
    if (!unit) {
        outcome.reason = RowReason::kUnknownUnit;
        return outcome;
    }
    try {
        const datelogic::CalendarDate delivery =
            datelogic::ComputeDeliveryDate(*start, durationText, *unit, decimalSeparator);
        if (delivery.year > 9999) {
            outcome.status = DeliveryStatus::kEmpty;
            outcome.reason = RowReason::kAfterYear9999;
            return outcome;
        }
        outcome.status = DeliveryStatus::kOk;
        outcome.reason = delivery.isNull() ? RowReason::kBeforeYear1 : RowReason::kNone;
        outcome.date = delivery;
        outcome.dateText = datelogic::MakeDateString(delivery);
    } catch (const datelogic::EConvertError&) {
        outcome.status = DeliveryStatus::kEmpty;
        try {
            datelogic::StrToFloat(durationText, decimalSeparator);
            outcome.reason = RowReason::kShiftOutOfRange;
        } catch (const datelogic::EConvertError&) {
            outcome.reason = RowReason::kNotANumber;
        }
    } catch (const datelogic::EFloatingOverflow&) {
        outcome.status = DeliveryStatus::kOverflow;
        outcome.reason = RowReason::kOverflow;
    }
    return outcome;
}

void AppendIsoDeliveryDate(std::string& out, const RowOutcome& outcome)
{
    if (outcome.status != DeliveryStatus::kOk)
        return;
    const datelogic::CalendarDate date = outcome.date;
    char text[10] = {'0', '0', '0', '0', '-', '0', '0', '-', '0', '0'};
    const auto put = [&](std::size_t first, std::size_t digits, unsigned value) {
        for (std::size_t i = first + digits; i-- > first; value /= 10)
            text[i] = static_cast<char>('0' + value % 10);
    };
    put(0, 4, date.year);
    put(5, 2, date.month);
    put(8, 2, date.day);
    out.append(text, sizeof text);
}

}  // namespace cli

#include "cli/rowoutcome.h"

#include <optional>

#include "cli/toolinput.h"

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

namespace {

RowReason ReasonOf(datelogic::DeliveryOutcome outcome)
{
    using datelogic::DeliveryOutcome;
    switch (outcome) {
    case DeliveryOutcome::kOk:
        return RowReason::kNone;
    case DeliveryOutcome::kNotANumber:
        return RowReason::kNotANumber;
    case DeliveryOutcome::kShiftOutOfRange:
        return RowReason::kShiftOutOfRange;
    case DeliveryOutcome::kBeforeYear1:
        return RowReason::kBeforeYear1;
    case DeliveryOutcome::kAfterYear9999:
        return RowReason::kAfterYear9999;
    case DeliveryOutcome::kOverflow:
        return RowReason::kOverflow;
    }
    return RowReason::kNone;
}

}  // namespace

RowOutcome EvaluateRow(std::string_view startText, std::string_view durationText, std::string_view unitText,
                       char decimalSeparator, datelogic::CalendarDate today)
{
    const std::optional<datelogic::CalendarDate> start = ParseStart(startText, today);
    if (!start) {
        RowOutcome outcome;
        outcome.reason = RowReason::kInvalidStart;
        return outcome;
    }
    return EvaluateRow(*start, durationText, unitText, decimalSeparator);
}

RowOutcome EvaluateRow(datelogic::CalendarDate start, std::string_view durationText, std::string_view unitText,
                       char decimalSeparator)
{
    RowOutcome outcome;
    const std::optional<int> unit = ParseUnit(unitText);
    if (!unit) {
        outcome.reason = RowReason::kUnknownUnit;
        return outcome;
    }
    outcome.result = datelogic::CalculateDeliveryDate(start, durationText, *unit, decimalSeparator);
    outcome.status = StatusOf(outcome.result.outcome);
    outcome.reason = ReasonOf(outcome.result.outcome);
    return outcome;
}

IsoDeliveryDate::IsoDeliveryDate(const RowOutcome& outcome)
{
    if (outcome.status != DeliveryStatus::kOk)
        return;
    // Before year 1 there is no date: year, month and day 0.
    const datelogic::CalendarDate date = outcome.result.date;
    const auto put = [&](std::size_t first, std::size_t digits, unsigned value) {
        for (std::size_t i = first + digits; i-- > first; value /= 10)
            chars_[i] = static_cast<char>('0' + value % 10);
    };
    put(0, 4, date.year);
    chars_[4] = '-';
    put(5, 2, date.month);
    chars_[7] = '-';
    put(8, 2, date.day);
    size_ = chars_.size();
}

}  // namespace cli

#include "cli/rowoutcome.h"

#include <array>
#include <optional>

#include "cli/toolinput.h"
#include "datelogic/workdaydelivery.h"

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
    case RowReason::kNotWhole:
        return "working days must be whole";
    }
    return "";
}

namespace {

using datelogic::DeliveryOutcome;

struct Report {
    DeliveryOutcome outcome;
    DeliveryStatus status;
    RowReason reason;
};

// Indexed by the outcome.
constexpr std::array<Report, 7> kReportOf{{
    {DeliveryOutcome::kOk, DeliveryStatus::kOk, RowReason::kNone},
    {DeliveryOutcome::kNotANumber, DeliveryStatus::kEmpty, RowReason::kNotANumber},
    {DeliveryOutcome::kShiftOutOfRange, DeliveryStatus::kEmpty, RowReason::kShiftOutOfRange},
    {DeliveryOutcome::kBeforeYear1, DeliveryStatus::kOk, RowReason::kBeforeYear1},
    {DeliveryOutcome::kAfterYear9999, DeliveryStatus::kEmpty, RowReason::kAfterYear9999},
    {DeliveryOutcome::kOverflow, DeliveryStatus::kOverflow, RowReason::kOverflow},
    {DeliveryOutcome::kNotWhole, DeliveryStatus::kInvalid, RowReason::kNotWhole},
}};
static_assert(
    [] {
        for (std::size_t i = 0; i < kReportOf.size(); ++i) {
            if (static_cast<std::size_t>(kReportOf[i].outcome) != i)
                return false;
        }
        return static_cast<std::size_t>(DeliveryOutcome::kNotWhole) + 1 == kReportOf.size();
    }(),
    "one report for each outcome, in the outcome's order");

}  // namespace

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

RowOutcome EvaluateRow(std::string_view startText, std::string_view durationText, std::string_view unitText,
                       char decimalSeparator, datelogic::CalendarDate today,
                       const datelogic::WorkingDayCalendar& workingDays)
{
    const std::optional<datelogic::CalendarDate> start = ParseStart(startText, today);
    if (!start) {
        RowOutcome outcome;
        outcome.reason = RowReason::kInvalidStart;
        return outcome;
    }
    return EvaluateRow(*start, durationText, unitText, decimalSeparator, workingDays);
}

RowOutcome EvaluateRow(datelogic::CalendarDate start, std::string_view durationText, std::string_view unitText,
                       char decimalSeparator, const datelogic::WorkingDayCalendar& workingDays)
{
    RowOutcome outcome;
    const std::optional<int> unit = ParseUnit(unitText);
    if (!unit) {
        outcome.reason = RowReason::kUnknownUnit;
        return outcome;
    }
    outcome.result = *unit == kWorkingDaysUnit
                         ? datelogic::CalculateWorkingDayDelivery(start, durationText, workingDays, decimalSeparator)
                         : datelogic::CalculateDeliveryWithoutText(start, durationText, *unit, decimalSeparator);
    const Report report = kReportOf[static_cast<std::size_t>(outcome.result.outcome)];
    outcome.status = report.status;
    outcome.reason = report.reason;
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

// One row's or one command line's delivery calculation as the tool reports
// it: the status word, the reason, and the delivery date text. One table
// gives the status and the reason of each calculation outcome.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "datelogic/calendar.h"
#include "datelogic/datetext.h"
#include "datelogic/delivery.h"
#include "datelogic/workdays.h"

namespace cli {

// kInvalid: a row the tool could not read, so no calculation ran.
enum class DeliveryStatus { kOk, kEmpty, kOverflow, kInvalid };

// The status column's word for each status.
std::string_view StatusName(DeliveryStatus status);

enum class RowReason : std::uint8_t {
    kNone,  // a plain date
    kNotANumber,
    kShiftOutOfRange,
    kBeforeYear1,
    kAfterYear9999,
    kOverflow,
    kInvalidStart,
    kUnknownUnit,
    kNotWhole,  // a fraction of a working day
};

// The reason column's words: empty for kNone.
std::string_view ReasonText(RowReason reason);

struct RowOutcome {
    DeliveryStatus status = DeliveryStatus::kInvalid;
    RowReason reason = RowReason::kNone;
    // The calculation's, when the start and the unit could be read.
    datelogic::DeliveryDate result{};
    // Whether there is a delivery text: the date text, or "?Month? 0, 0"
    // before year 1.
    bool hasText() const { return status == DeliveryStatus::kOk; }
    // The delivery text, or empty.
    datelogic::DateText text() const { return hasText() ? datelogic::DateText(result.date) : datelogic::DateText(); }
};

// Reads the start and unit as the tool does (cli/toolinput.h) and runs the
// calculation, working days by the calendar workingDays. Its status is ok for
// a delivery date text ("?Month? 0, 0" included), empty for the failures that
// leave the window's box empty, overflow for the floating-point overflow,
// invalid for a fraction of a working day.
RowOutcome EvaluateRow(std::string_view startText, std::string_view durationText, std::string_view unitText,
                       char decimalSeparator, datelogic::CalendarDate today,
                       const datelogic::WorkingDayCalendar& workingDays);
// The same with the start already read: a date of the years 1 to 9999.
RowOutcome EvaluateRow(datelogic::CalendarDate start, std::string_view durationText, std::string_view unitText,
                       char decimalSeparator, const datelogic::WorkingDayCalendar& workingDays);

// The delivery date as YYYY-MM-DD; 0000-00-00 before year 1; empty when the
// outcome has no date.
class IsoDeliveryDate {
public:
    explicit IsoDeliveryDate(const RowOutcome& outcome);
    std::string_view view() const { return {chars_.data(), size_}; }

private:
    std::array<char, 10> chars_{};
    std::size_t size_ = 0;
};

}  // namespace cli

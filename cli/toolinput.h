// Reading the tool's START and UNIT texts. Both are strict: a text that is not
// exactly one of the accepted forms is rejected rather than guessed at.
#pragma once

#include <optional>
#include <string_view>

#include "datelogic/calendar.h"

namespace cli {

// "YYYY-MM-DD" with exactly four, two and two digits, naming a real date from
// 0001-01-01 to 9999-12-31.
std::optional<datelogic::CalendarDate> ParseIsoDate(std::string_view text);

// "days", "weeks", "months", "years" in any letter case give the unit index
// 0..3; "none" gives -1, the calculation's "no unit selected".
std::optional<int> ParseUnit(std::string_view text);

// Compares ignoring the letter case of ASCII letters; lowerName is lower case.
bool EqualsIgnoringCase(std::string_view text, std::string_view lowerName);

}  // namespace cli

// The one text form of a date: "March 15, 2001". Month names are English in
// every locale; numbers are plain unsigned decimal.
#pragma once

#include <cstdint>
#include <string>

#include "datelogic/calendar.h"

namespace datelogic {

// "January" .. "December"; "?Month?" for any other number.
const char* CalculateMonth(std::uint16_t month);
std::string MakeDateString(std::uint16_t year, std::uint16_t month, std::uint16_t day);
std::string MakeDateString(CalendarDate date);

}  // namespace datelogic

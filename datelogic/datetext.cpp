#include "datelogic/datetext.h"

#include <charconv>

namespace datelogic {

const char* CalculateMonth(std::uint16_t month)
{
    static constexpr const char* kNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                               "July",    "August",   "September", "October", "November", "December"};
    return month >= 1 && month <= 12 ? kNames[month - 1] : "?Month?";
}

std::string MakeDateString(std::uint16_t year, std::uint16_t month, std::uint16_t day)
{
    char digits[8];  // 65535 at most
    std::string text;
    text.reserve(20);  // "September 30, 65535" is the longest text
    text.append(CalculateMonth(month));
    text += ' ';
    text.append(digits, std::to_chars(digits, digits + sizeof digits, day).ptr);
    text += ", ";
    text.append(digits, std::to_chars(digits, digits + sizeof digits, year).ptr);
    return text;
}

std::string MakeDateString(CalendarDate date) { return MakeDateString(date.year, date.month, date.day); }

}  // namespace datelogic

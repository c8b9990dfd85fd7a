#include "datelogic/datetext.h"

#include <cstring>

namespace datelogic {

const char* CalculateMonth(std::uint16_t month)
{
    static constexpr const char* kNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                               "July",    "August",   "September", "October", "November", "December"};
    return month >= 1 && month <= 12 ? kNames[month - 1] : "?Month?";
}

namespace {

// Writes the plain decimal digits of value (at most five) and returns the end.
char* writeDecimal(char* out, std::uint16_t value)
{
    char reversed[5];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
        *out++ = reversed[--count];
    return out;
}

}  // namespace

std::string MakeDateString(std::uint16_t year, std::uint16_t month, std::uint16_t day)
{
    // Assembled on the stack: most texts then fit the string's own small
    // buffer and need no allocation. "September 30, 65535" is the longest.
    char text[24];
    const char* name = CalculateMonth(month);
    const std::size_t nameLength = std::strlen(name);  // at most 9
    std::memcpy(text, name, nameLength);
    char* end = text + nameLength;
    *end++ = ' ';
    end = writeDecimal(end, day);
    *end++ = ',';
    *end++ = ' ';
    end = writeDecimal(end, year);
    return std::string(text, end);
}

std::string MakeDateString(CalendarDate date) { return MakeDateString(date.year, date.month, date.day); }

}  // namespace datelogic

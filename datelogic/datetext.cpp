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

DateText::DateText(CalendarDate date)
{
    const char* name = CalculateMonth(date.month);
    const std::size_t nameLength = std::strlen(name);  // [7, 9]
    char* const begin = chars_.data();
    std::memcpy(begin, name, nameLength);
    char* end = begin + nameLength;
    *end++ = ' ';
    end = writeDecimal(end, date.day);  // [1, 5] digits
    *end++ = ',';
    *end++ = ' ';
    end = writeDecimal(end, date.year);  // [1, 5] digits: at most 9 + 1 + 5 + 2 + 5 = 22
    size_ = static_cast<std::uint8_t>(end - begin);
}

std::string MakeDateString(std::uint16_t year, std::uint16_t month, std::uint16_t day)
{
    return std::string(DateText({year, month, day}).view());
}

std::string MakeDateString(CalendarDate date) { return std::string(DateText(date).view()); }

}  // namespace datelogic

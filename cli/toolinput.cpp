#include "cli/toolinput.h"

#include <array>
#include <cstdint>

namespace cli {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::uint16_t DigitsValue(std::string_view digits)
{
    std::uint16_t value = 0;  // at most four digits: [0, 9999]
    for (char c : digits)
        value = static_cast<std::uint16_t>(value * 10 + (c - '0'));
    return value;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool EqualsIgnoringCase(std::string_view text, std::string_view lowerName)
{
    if (text.size() != lowerName.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (AsciiLower(text[i]) != lowerName[i])
            return false;
    }
    return true;
}

std::optional<datelogic::CalendarDate> ParseIsoDate(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!IsDigit(text[i]))
            return std::nullopt;
    }
    const datelogic::CalendarDate date{DigitsValue(text.substr(0, 4)), DigitsValue(text.substr(5, 2)),
                                       DigitsValue(text.substr(8, 2))};
    if (!datelogic::IsComposable(date.year, date.month, date.day))
        return std::nullopt;
    return date;
}

std::optional<int> ParseUnit(std::string_view text)
{
    static constexpr std::array<std::string_view, 4> kUnitNames{"days", "weeks", "months", "years"};
    for (std::size_t i = 0; i < kUnitNames.size(); ++i) {
        if (EqualsIgnoringCase(text, kUnitNames[i]))
            return static_cast<int>(i);
    }
    if (EqualsIgnoringCase(text, "none"))
        return -1;
    return std::nullopt;
}

}  // namespace cli

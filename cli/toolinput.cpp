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

std::string_view TrimBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<datelogic::CalendarDate> ParseStart(std::string_view text, datelogic::CalendarDate today)
{
    text = TrimBlanks(text);
    if (EqualsIgnoringCase(text, "today"))
        return today;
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
    struct UnitNames {
        std::string_view singular;
        std::string_view letter;
    };
    static constexpr std::array<UnitNames, 4> kUnits{{{"day", "d"}, {"week", "w"}, {"month", "m"}, {"year", "y"}}};
    text = TrimBlanks(text);
    std::string_view singular = text;
    if (singular.size() > 1 && (singular.back() == 's' || singular.back() == 'S'))
        singular.remove_suffix(1);
    for (std::size_t i = 0; i < kUnits.size(); ++i) {
        if (EqualsIgnoringCase(singular, kUnits[i].singular) || EqualsIgnoringCase(text, kUnits[i].letter))
            return static_cast<int>(i);
    }
    if (EqualsIgnoringCase(text, "none"))
        return -1;
    return std::nullopt;
}

}  // namespace cli

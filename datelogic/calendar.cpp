#include "datelogic/calendar.h"

#include <cmath>

namespace datelogic {
namespace {

using detail::kDayNumberOfZero;
using detail::kLastNamedDayNumber;
using detail::kUnixEpochDateValue;

constexpr std::int64_t kMsPerDay = 86400000;

constexpr std::uint16_t kDaysBeforeMonth[2][13] = {
    {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};

[[noreturn]] void failEncode() { throw EConvertError(kDateEncodeMessage); }

}  // namespace

bool LeapYear(std::uint16_t year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

std::uint16_t DaysInMonth(std::uint16_t year, std::uint16_t month)
{
    constexpr std::uint16_t kLength[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && LeapYear(year) ? 29 : kLength[month];
}

bool IsComposable(std::uint16_t year, std::uint16_t month, std::uint16_t day)
{
    return year >= 1 && year <= 9999 && day >= 1 && day <= DaysInMonth(year, month);
}

namespace {

// ComposeDate for a date already known to compose.
DateValue composeChecked(std::uint16_t year, std::uint16_t month, std::uint16_t day)
{
    const std::int32_t y = year - 1;                                   // [0, 9998]
    const std::int32_t dayOfYear = kDaysBeforeMonth[LeapYear(year)][month] + day;  // [1, 366]
    return 365 * y + y / 4 - y / 100 + y / 400 + dayOfYear - static_cast<std::int32_t>(kDayNumberOfZero);
}

}  // namespace

DateValue ComposeDate(std::uint16_t year, std::uint16_t month, std::uint16_t day)
{
    if (!IsComposable(year, month, day))
        failEncode();
    return composeChecked(year, month, day);
}

DateValue ComposeDate(CalendarDate date) { return ComposeDate(date.year, date.month, date.day); }

namespace detail {

CalendarDate DecomposeByMilliseconds(DateValue value)
{
    if (std::isnan(value))
        return {};
    // rint rounds in the default mode, halves to even, without the cost of
    // saving and restoring the floating-point environment.
    const Extended ms = std::rint(static_cast<Extended>(value) * kMsPerDay);
    // Range-check before converting: beyond these the answer is fixed.
    if (ms >= static_cast<Extended>(kLastNamedDayNumber - kDayNumberOfZero + 1) * kMsPerDay)
        return {65535, 12, 31};
    if (ms <= static_cast<Extended>(-kDayNumberOfZero) * kMsPerDay)
        return {};
    const std::int64_t days = static_cast<std::int64_t>(ms) / kMsPerDay;  // toward zero
    if (days + kDayNumberOfZero <= 0)
        return {};
    return CivilFromUnixDays(days - kUnixEpochDateValue);
}

}  // namespace detail

CalendarDate LocalDateOf(std::time_t moment)
{
    std::tm local{};
    if (localtime_r(&moment, &local) == nullptr)
        return {};
    return {static_cast<std::uint16_t>(local.tm_year + 1900), static_cast<std::uint16_t>(local.tm_mon + 1),
            static_cast<std::uint16_t>(local.tm_mday)};
}

CalendarDate LocalToday() { return LocalDateOf(std::time(nullptr)); }

// Adding a month to 31 January has no single right answer: 3 March (overflow
// into the next month), 28 February (clamp to the month's end) or a failure.
// We clamp: a delivery quoted "one month from January 31" falls due at the
// end of February, never in March. A count's whole part and fraction are
// split toward zero, so -1.5 months is one month back and then 15 days back,
// symmetric with +1.5. The whole months move the calendar date and the day is
// clamped first; only then are the fractional days (30 to the month) added,
// so they are never clamped away. Both sums stay in extended precision and are
// rounded once.
std::optional<DateValue> TryAddMonthsToDate(DateValue date, Extended months)
{
    const CalendarDate source = DecomposeDate(date);
    const Extended whole = std::trunc(months);
    // A million months move any date out of the years 1..9999; NaN lands here too.
    if (source.isNull() || !(std::fabs(whole) < 1e6L))
        return std::nullopt;
    const std::int64_t monthIndex = source.month - 1 + static_cast<std::int64_t>(whole);  // (-1e6, 1e6)
    const std::int64_t yearShift = monthIndex >= 0 ? monthIndex / 12 : -((11 - monthIndex) / 12);
    const std::int64_t year = source.year + yearShift;
    const auto month = static_cast<std::uint16_t>(monthIndex - yearShift * 12 + 1);  // [1, 12]
    if (year < 1 || year > 9999)
        return std::nullopt;
    const auto shiftedYear = static_cast<std::uint16_t>(year);
    const std::uint16_t lastDay = DaysInMonth(shiftedYear, month);
    const std::uint16_t day = source.day > lastDay ? lastDay : source.day;
    const Extended composed = composeChecked(shiftedYear, month, day);
    const Extended dateFraction = static_cast<Extended>(date) - std::trunc(static_cast<Extended>(date));
    return static_cast<DateValue>(((months - whole) * 30.0L + composed) + dateFraction);
}

std::optional<DateValue> TryAddYearsToDate(DateValue date, Extended years)
{
    const CalendarDate source = DecomposeDate(date);
    const Extended whole = std::trunc(years);
    if (source.isNull() || !(std::fabs(whole) < 1e5L))
        return std::nullopt;
    const std::int64_t year = source.year + static_cast<std::int64_t>(whole);
    if (year < 1 || year > 9999)
        return std::nullopt;
    const auto shiftedYear = static_cast<std::uint16_t>(year);
    const std::uint16_t day =
        source.month == 2 && source.day == 29 && !LeapYear(shiftedYear) ? 28 : source.day;
    const Extended composed = composeChecked(shiftedYear, source.month, day);
    const Extended dateFraction = static_cast<Extended>(date) - std::trunc(static_cast<Extended>(date));
    return static_cast<DateValue>(((years - whole) * 365.25L + composed) + dateFraction);
}

DateValue AddMonthsToDate(DateValue date, Extended months)
{
    const std::optional<DateValue> shifted = TryAddMonthsToDate(date, months);
    if (!shifted)
        failEncode();
    return *shifted;
}

DateValue AddYearsToDate(DateValue date, Extended years)
{
    const std::optional<DateValue> shifted = TryAddYearsToDate(date, years);
    if (!shifted)
        failEncode();
    return *shifted;
}

}  // namespace datelogic

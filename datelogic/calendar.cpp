#include "datelogic/calendar.h"

#include <cmath>

namespace datelogic {
namespace {

// Day number (1 January 0001 is day 1) of 30 December 1899, DateValue 0.
constexpr std::int64_t kDayNumberOfZero = 693594;
// Day number of 31 December 65535, the last date 16-bit fields can name.
constexpr std::int64_t kLastNamedDayNumber = 23936166;
constexpr std::int64_t kMsPerDay = 86400000;
// DateValue 0 is 25569 days before 1 January 1970.
constexpr std::int64_t kUnixEpochDateValue = 25569;

constexpr std::uint16_t kDaysBeforeMonth[2][13] = {
    {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};

[[noreturn]] void failEncode() { throw EConvertError(kDateEncodeMessage); }

// Civil date of a count of days since 1 January 1970, for the years the
// 16-bit fields allow; eras of 400 years make every step exact.
CalendarDate civilFromUnixDays(std::int64_t z)
{
    z += 719468;                                          // days since 1 March 0000
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<std::uint32_t>(z - era * 146097);                // [0, 146096]
    const std::uint32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const std::uint32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);           // [0, 365]
    const std::uint32_t mp = (5 * doy + 2) / 153;                               // [0, 11]
    const std::uint32_t d = doy - (153 * mp + 2) / 5 + 1;                        // [1, 31]
    const std::uint32_t m = mp < 10 ? mp + 3 : mp - 9;                           // [1, 12]
    return {static_cast<std::uint16_t>(y + (m <= 2)),  // [1, 65535] for our day range
            static_cast<std::uint16_t>(m), static_cast<std::uint16_t>(d)};
}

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

DateValue ComposeDate(std::uint16_t year, std::uint16_t month, std::uint16_t day)
{
    if (!IsComposable(year, month, day))
        failEncode();
    const std::int32_t y = year - 1;                                   // [0, 9998]
    const std::int32_t dayOfYear = kDaysBeforeMonth[LeapYear(year)][month] + day;  // [1, 366]
    return 365 * y + y / 4 - y / 100 + y / 400 + dayOfYear - static_cast<std::int32_t>(kDayNumberOfZero);
}

DateValue ComposeDate(CalendarDate date) { return ComposeDate(date.year, date.month, date.day); }

CalendarDate DecomposeDate(DateValue value)
{
    std::int64_t days;
    if (std::isnan(value))
        return {};
    // A whole DateValue is already a whole number of milliseconds: the
    // rounding below would give back the same days, so skip it.
    if (value == std::trunc(value) && std::fabs(value) < 1e9) {
        days = static_cast<std::int64_t>(value);
    } else {
        const Extended ms = std::nearbyint(static_cast<Extended>(value) * kMsPerDay);  // halves to even
        // Range-check before converting: beyond these the answer is fixed.
        if (ms >= static_cast<Extended>(kLastNamedDayNumber - kDayNumberOfZero + 1) * kMsPerDay)
            return {65535, 12, 31};
        if (ms <= static_cast<Extended>(-kDayNumberOfZero) * kMsPerDay)
            return {};
        days = static_cast<std::int64_t>(ms) / kMsPerDay;  // toward zero
    }
    const std::int64_t dayNumber = days + kDayNumberOfZero;
    if (dayNumber <= 0)
        return {};
    if (dayNumber > kLastNamedDayNumber)
        return {65535, 12, 31};
    return civilFromUnixDays(days - kUnixEpochDateValue);
}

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
DateValue AddMonthsToDate(DateValue date, Extended months)
{
    const CalendarDate source = DecomposeDate(date);
    const Extended whole = std::trunc(months);
    // A million months move any date out of the years 1..9999; NaN lands here too.
    if (source.isNull() || !(std::fabs(whole) < 1e6L))
        failEncode();
    const std::int64_t monthIndex = source.month - 1 + static_cast<std::int64_t>(whole);  // (-1e6, 1e6)
    const std::int64_t yearShift = monthIndex >= 0 ? monthIndex / 12 : -((11 - monthIndex) / 12);
    const std::int64_t year = source.year + yearShift;
    const auto month = static_cast<std::uint16_t>(monthIndex - yearShift * 12 + 1);  // [1, 12]
    if (year < 1 || year > 9999)
        failEncode();
    const auto shiftedYear = static_cast<std::uint16_t>(year);
    const std::uint16_t lastDay = DaysInMonth(shiftedYear, month);
    const std::uint16_t day = source.day > lastDay ? lastDay : source.day;
    const Extended composed = ComposeDate(shiftedYear, month, day);
    const Extended dateFraction = static_cast<Extended>(date) - std::trunc(static_cast<Extended>(date));
    return static_cast<DateValue>(((months - whole) * 30.0L + composed) + dateFraction);
}

DateValue AddYearsToDate(DateValue date, Extended years)
{
    const CalendarDate source = DecomposeDate(date);
    const Extended whole = std::trunc(years);
    if (source.isNull() || !(std::fabs(whole) < 1e5L))
        failEncode();
    const std::int64_t year = source.year + static_cast<std::int64_t>(whole);
    if (year < 1 || year > 9999)
        failEncode();
    const auto shiftedYear = static_cast<std::uint16_t>(year);
    const std::uint16_t day =
        source.month == 2 && source.day == 29 && !LeapYear(shiftedYear) ? 28 : source.day;
    const Extended composed = ComposeDate(shiftedYear, source.month, day);
    const Extended dateFraction = static_cast<Extended>(date) - std::trunc(static_cast<Extended>(date));
    return static_cast<DateValue>(((years - whole) * 365.25L + composed) + dateFraction);
}

}  // namespace datelogic

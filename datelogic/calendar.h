// Calendar arithmetic on DateValue: composing and decomposing dates, the leap
// year rule, today's date, and the month and year shifts used for durations.
//
// A DateValue counts days from 30 December 1899 (day 0) in the proleptic
// Gregorian calendar; its fraction is the time of day. Year, month and day are
// unsigned 16-bit numbers everywhere.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>

#include "datelogic/errors.h"

namespace datelogic {

// Counts and intermediate sums are computed in the 80-bit extended type and
// rounded to double once; everything depends on that width.
static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the x87 80-bit extended type");

using DateValue = double;
using Extended = long double;

struct CalendarDate {
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day = 0;
    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
    bool isNull() const { return year == 0 && month == 0 && day == 0; }
};

inline constexpr DateValue kFirstDay = -693593;    // 1 January 0001
inline constexpr DateValue kLastDay = 2958465;     // 31 December 9999

bool LeapYear(std::uint16_t year);
// Days of month 1..12 of the given year; 0 for any other month number.
std::uint16_t DaysInMonth(std::uint16_t year, std::uint16_t month);
bool IsComposable(std::uint16_t year, std::uint16_t month, std::uint16_t day);

// Fails with EConvertError "Invalid argument to date encode" unless the three
// numbers form a date of the years 1 to 9999. The result is a whole number.
DateValue ComposeDate(std::uint16_t year, std::uint16_t month, std::uint16_t day);
DateValue ComposeDate(CalendarDate date);

// Rounds to the millisecond (halves to even), takes whole days toward zero.
// Anything before 1 January 0001 (and NaN) gives 0/0/0; anything after
// 31 December 65535 saturates to that day, the last one 16 bits can name, so a
// caller that composes it again still gets the composing failure.
inline CalendarDate DecomposeDate(DateValue value);

// The local calendar date of the given moment (the machine's time zone).
CalendarDate LocalDateOf(std::time_t moment);
CalendarDate LocalToday();

// The shifts fail with the composing failure when the whole part of the count
// takes the year outside 1..9999 or the date lies before 1 January 0001.
DateValue AddMonthsToDate(DateValue date, Extended months);
DateValue AddYearsToDate(DateValue date, Extended years);
// The same shifts without the exception: none where those would fail.
std::optional<DateValue> TryAddMonthsToDate(DateValue date, Extended months);
std::optional<DateValue> TryAddYearsToDate(DateValue date, Extended years);

// Decomposition is on every hot path (each calculation, each calendar move),
// so its common case, a whole DateValue, is inlined; the millisecond
// rounding of a time of day is not.
namespace detail {

// Day number (1 January 0001 is day 1) of 30 December 1899, DateValue 0.
inline constexpr std::int64_t kDayNumberOfZero = 693594;
// Day number of 31 December 65535, the last date 16-bit fields can name.
inline constexpr std::int64_t kLastNamedDayNumber = 23936166;
// DateValue 0 is 25569 days before 1 January 1970.
inline constexpr std::int64_t kUnixEpochDateValue = 25569;

// Assembles the three 16-bit fields in one register: filling them one by one
// makes the compiler store halves and reload the whole, a store-forwarding
// stall that costs more than the whole date computation.
inline CalendarDate PackedDate(std::uint32_t year, std::uint32_t month, std::uint32_t day)
{
    const std::uint64_t packed = year | month << 16 | std::uint64_t{day} << 32;
    CalendarDate date;
    static_assert(sizeof date == 6);
    std::memcpy(static_cast<void*>(&date), &packed, sizeof date);  // little-endian: year, month, day
    return date;
}

// Civil date of a count of days since 1 January 1970, by Euclidean affine
// functions (Neri and Schneider): the day count is shifted by 82 eras of 400
// years so that every step is unsigned 32-bit arithmetic, and the year is
// taken to begin on 1 March so that February's length only matters at its
// end. Valid for day counts from -12 million to 1 billion, which covers every
// date the 16-bit fields can name.
inline CalendarDate CivilFromUnixDays(std::int64_t unixDays)
{
    constexpr std::uint32_t kEraShift = 82;
    constexpr std::uint32_t kShiftedDays = 719468 + 146097 * kEraShift;
    constexpr std::uint32_t kShiftedYears = 400 * kEraShift;

    const auto n = static_cast<std::uint32_t>(unixDays + kShiftedDays);       // [0, 2^30)
    const std::uint32_t n1 = 4 * n + 3;
    const std::uint32_t century = n1 / 146097;
    const std::uint32_t dayOfCentury = n1 % 146097 / 4;                        // [0, 36524]
    const std::uint32_t n2 = 4 * dayOfCentury + 3;
    const std::uint64_t p2 = std::uint64_t{2939745} * n2;
    const auto yearOfCentury = static_cast<std::uint32_t>(p2 >> 32);          // [0, 99]
    const std::uint32_t dayOfYear = static_cast<std::uint32_t>(p2) / 2939745 / 4;  // [0, 365], from 1 March
    const std::uint32_t n3 = 2141 * dayOfYear + 197913;
    const std::uint32_t month = n3 >> 16;                                      // [3, 14]
    const std::uint32_t day = (n3 & 0xFFFF) / 2141 + 1;                        // [1, 31]
    const std::uint32_t january = dayOfYear >= 306;                            // January or February
    const std::uint32_t year = 100 * century + yearOfCentury + january - kShiftedYears;  // [1, 65535] here
    return PackedDate(year, january ? month - 12 : month, day);
}

CalendarDate DecomposeByMilliseconds(DateValue value);

}  // namespace detail

inline CalendarDate DecomposeDate(DateValue value)
{
    // A whole DateValue is already a whole number of milliseconds: the
    // rounding would give back the same day.
    if (std::fabs(value) < 1e9) {  // false for NaN
        const auto days = static_cast<std::int64_t>(value);
        if (static_cast<DateValue>(days) == value) {
            const std::int64_t dayNumber = days + detail::kDayNumberOfZero;
            if (dayNumber <= 0)
                return {};
            if (dayNumber > detail::kLastNamedDayNumber)
                return {65535, 12, 31};
            return detail::CivilFromUnixDays(days - detail::kUnixEpochDateValue);
        }
    }
    return detail::DecomposeByMilliseconds(value);
}

}  // namespace datelogic

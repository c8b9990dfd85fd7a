// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "datelogic/calendarstate.h"

namespace datelogic {

CalendarState::CalendarState(CalendarDate initial) : date_(initial)
{
    ComposeDate(initial);  // a calendar only ever holds a date that composes
}

bool CalendarState::moveTo(CalendarDate date)
{
    ComposeDate(date);  // fails before anything changes
    date_ = date;
    return true;
}

bool CalendarState::writeYear(long long year)
{
    if (year < 1 || year == date_.year)
        return false;
    if (year > 9999)
        throw EConvertError(kDateEncodeMessage);
    return moveTo({static_cast<std::uint16_t>(year), date_.month, date_.day});
}

bool CalendarState::writeMonth(long long month)
{
    if (month < 1 || month > 12 || month == date_.month)
        return false;
    return moveTo({date_.year, static_cast<std::uint16_t>(month), date_.day});
}

bool CalendarState::writeDay(long long day)
{
    if (day < 1 || day > DaysInMonth(date_.year, date_.month) || day == date_.day)
        return false;
    date_.day = static_cast<std::uint16_t>(day);
    return true;
}

bool CalendarState::takeDate(CalendarDate date)
{
    if (date == date_)
        return false;
    return moveTo(date);
}

}  // namespace datelogic

// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// The date held by a month calendar and the rules of writing it. Every write
// either does nothing, fails with the composing failure and keeps the date, or
// changes the date and reports that it did; the owner raises its change
// notification exactly when a write returns true.
#pragma once

#include "datelogic/calendar.h"

namespace datelogic {

class CalendarState {
public:
    explicit CalendarState(CalendarDate initial);

    CalendarDate date() const { return date_; }
    std::uint16_t year() const { return date_.year; }
    std::uint16_t month() const { return date_.month; }
    std::uint16_t day() const { return date_.day; }

    // Values below 1 or equal to the current year do nothing.
    bool writeYear(long long year);
    // Values outside 1..12 or equal to the current month do nothing.
    bool writeMonth(long long month);
    // Values outside the shown month or equal to the current day do nothing.
    bool writeDay(long long day);
    // The whole-date move: the same date does nothing; otherwise composes.
    bool takeDate(CalendarDate date);

private:
    bool moveTo(CalendarDate date);
    CalendarDate date_;
};

}  // namespace datelogic

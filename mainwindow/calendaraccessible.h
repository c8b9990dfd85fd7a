// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// TCalendar as assistive technology sees it: a table of 6 week rows and 7
// columns of day cells under 7 column headers (the weekday headings). A cell
// is named by its day number and described by its full date; the current day
// is the selected cell; a read-only calendar is read-only, its cells not
// selectable.
#pragma once

#include "datelogic/calendar.h"

class TCalendar;

namespace mainwindow {

// Makes Qt build the table for every TCalendar; idempotent.
void InstallCalendarAccessibility();

// Tells assistive technology that the calendar moved from the date before to
// its present one: the cells' selection, their names when the month changed,
// and the focus when the calendar has it.
void NotifyCalendarMoved(TCalendar* calendar, datelogic::CalendarDate before);

}  // namespace mainwindow

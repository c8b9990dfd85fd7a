// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "cli/workingdaysetup.h"

#include <vector>

#include "cli/exitcodes.h"
#include "cli/holidayfile.h"
#include "cli/messages.h"

namespace cli {

WorkingDaySetup SetUpWorkingDays(const std::optional<std::string>& weekendText,
                                 const std::optional<std::string>& holidaysPath)
{
    WorkingDaySetup setup;
    datelogic::WeekendDays weekend = datelogic::WeekendDays::SaturdaySunday();
    if (weekendText) {
        const std::optional<datelogic::WeekendDays> parsed = datelogic::ParseWeekendDays(*weekendText);
        if (!parsed) {
            setup.error = "--weekend " + QuoteForMessage(*weekendText) +
                          " is not a list of days (sat,sun), none, or seven 0 and 1 from Monday (0000011)";
            setup.exitCode = kExitUsage;
            return setup;
        }
        if (parsed->bits() == datelogic::WeekendDays::kAllDays) {
            setup.error = "--weekend " + QuoteForMessage(*weekendText) + " leaves no working day";
            setup.exitCode = kExitUsage;
            return setup;
        }
        weekend = *parsed;
    }
    std::vector<datelogic::CalendarDate> holidays;
    if (holidaysPath) {
        HolidayFileReading reading = ReadHolidayFile(*holidaysPath);
        if (!reading.error.empty()) {
            setup.error = "--holidays: " + reading.error;
            setup.exitCode = reading.problem == HolidayFileReading::Problem::kCannotOpen ? kExitNoInput
                             : reading.problem == HolidayFileReading::Problem::kCannotRead ? kExitIoError
                                                                                           : kExitBadData;
            return setup;
        }
        holidays = std::move(reading.dates);
    }
    // Neither refusal of Create remains: the weekend has a working day and
    // the readers give dates of the years 1 to 9999 only.
    setup.calendar = datelogic::WorkingDayCalendar::Create(weekend, holidays);
    return setup;
}

}  // namespace cli

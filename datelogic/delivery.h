// The delivery calculation: start date + duration text in a unit, written to
// a delivery calendar and a delivery text. It reaches its inputs and outputs
// only through DeliveryRoles, so a window binds its controls and tests or the
// batch tool bind plain objects.
#pragma once

#include <string>
#include <string_view>

#include "datelogic/calendar.h"

namespace datelogic {

enum DurationUnitIndex : int { kDays = 0, kWeeks = 1, kMonths = 2, kYears = 3 };

class DeliveryRoles {
public:
    virtual ~DeliveryRoles() = default;
    virtual CalendarDate startDate() const = 0;
    virtual std::string durationText() const = 0;
    // 0 days, 1 weeks, 2 months, 3 years; -1 when no unit is selected.
    virtual int unitIndex() const = 0;
    // The delivery calendar's whole-date move (CalendarState::takeDate); it
    // may throw EConvertError and may re-enter the calculation when it
    // notifies its change.
    virtual void takeDeliveryDate(CalendarDate date) = 0;
    virtual void setDeliveryText(const std::string& text) = 0;
};

// The result DateValue of a start and a duration n in the given unit; any
// unit index other than 0..3 gives 0 (30 December 1899).
DateValue DeliveryDateValue(DateValue start, double n, int unitIndex);

// Converts the text, computes and decomposes the result. Throws EConvertError
// (text not a number, shift out of range) or EFloatingOverflow. A year above
// 9999 or 0/0/0 comes back as it is: what to show for it is the caller's.
CalendarDate ComputeDeliveryDate(CalendarDate start, std::string_view durationText,
                                 int unitIndex, char decimalSeparator);

DateValue CalculateStartDateTime(const DeliveryRoles& roles);
void ClearDeliveryInfo(DeliveryRoles& roles);
// One run: conversion failures empty the delivery text and leave the
// calendar as it was; EFloatingOverflow passes out to the caller.
void CalculateDeliveryDate(DeliveryRoles& roles, char decimalSeparator);

}  // namespace datelogic

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datelogic/calendarstate.h"
#include "datelogic/datetext.h"
#include "datelogic/delivery.h"
#include "testdates.h"

namespace datelogic {
namespace {

// The five roles as plain objects. The delivery calendar notifies through
// onDeliveryChange, the way a window wires it back into the calculation.
struct PlainRoles : DeliveryRoles {
    CalendarDate start{2024, 3, 15};
    std::string duration = "0";
    int unit = kDays;
    CalendarState deliveryCalendar{{2024, 3, 15}};
    std::string deliveryText = "(untouched)";
    std::function<void()> onDeliveryChange;
    int notifications = 0;
    int textWrites = 0;

    CalendarDate startDate() const override { return start; }
    std::string durationText() const override { return duration; }
    int unitIndex() const override { return unit; }
    void takeDeliveryDate(CalendarDate date) override
    {
        if (deliveryCalendar.takeDate(date)) {
            ++notifications;
            if (onDeliveryChange)
                onDeliveryChange();
        }
    }
    void setDeliveryText(const std::string& text) override
    {
        deliveryText = text;
        ++textWrites;
    }
};

struct DeliveryCase {
    const char* start;
    std::string duration;
    int unit;
    const char* text;  // "" for the empty text
    char separator = '.';
};

void PrintTo(const DeliveryCase& c, std::ostream* os)
{
    *os << c.start << " + \"" << c.duration << "\" unit " << c.unit << " sep '" << c.separator << "'";
}

class DeliveryTable : public testing::TestWithParam<DeliveryCase> {};

TEST_P(DeliveryTable, ShowsTheDeliveryText)
{
    const DeliveryCase& c = GetParam();
    PlainRoles roles;
    roles.start = FromIso(c.start);
    roles.deliveryCalendar.takeDate(roles.start);
    const CalendarDate before = roles.deliveryCalendar.date();
    roles.duration = c.duration;
    roles.unit = c.unit;
    CalculateDeliveryDate(roles, c.separator);
    EXPECT_EQ(roles.deliveryText, c.text);
    const std::string text = c.text;
    if (text.empty() || text.rfind("?Month?", 0) == 0) {
        EXPECT_EQ(roles.deliveryCalendar.date(), before) << "the calendar keeps its date";
    } else {
        EXPECT_EQ(MakeDateString(roles.deliveryCalendar.date()), text) << "the calendar shows the result";
    }
}

constexpr int kNone = -1;

INSTANTIATE_TEST_SUITE_P(
    Durations, DeliveryTable,
    testing::Values(
        DeliveryCase{"2024-03-15", "0", kDays, "March 15, 2024"}, DeliveryCase{"2024-03-15", "0", kYears, "March 15, 2024"},
        DeliveryCase{"2024-03-15", "1.5", kDays, "March 16, 2024"}, DeliveryCase{"2024-03-15", "-1.5", kDays, "March 13, 2024"},
        DeliveryCase{"2024-03-15", "-0.5", kDays, "March 14, 2024"}, DeliveryCase{"2024-03-15", " 3 ", kDays, "March 18, 2024"},
        DeliveryCase{"2024-03-15", "+7", kDays, "March 22, 2024"}, DeliveryCase{"2024-03-15", "1e2", kDays, "June 23, 2024"},
        DeliveryCase{"2024-03-15", "1E", kDays, "March 16, 2024"}, DeliveryCase{"2024-03-15", "1e+", kDays, "March 16, 2024"},
        DeliveryCase{"2024-03-15", ".", kDays, "March 15, 2024"}, DeliveryCase{"2024-03-15", "-.", kDays, "March 15, 2024"},
        DeliveryCase{"2024-03-15", "", kDays, ""}, DeliveryCase{"2024-03-15", "  ", kDays, ""},
        DeliveryCase{"2024-03-15", "+", kDays, ""}, DeliveryCase{"2024-03-15", "abc", kDays, ""},
        DeliveryCase{"2024-03-15", "0x10", kDays, ""}, DeliveryCase{"2024-03-15", "12abc", kDays, ""},
        DeliveryCase{"2024-03-15", "1,000", kDays, ""}, DeliveryCase{"2024-03-15", "\t3", kDays, ""},
        DeliveryCase{"2024-03-15", "-", kDays, ""}, DeliveryCase{"2024-03-15", "-5", kDays, "March 10, 2024"},
        DeliveryCase{"2024-03-15", "0.9999999999", kDays, "March 16, 2024"},
        DeliveryCase{"2024-03-15", "0.99999999", kDays, "March 15, 2024"},
        DeliveryCase{"2024-03-15", "100000", kDays, "December 29, 2297"},
        DeliveryCase{"2024-03-15", "1,5", kDays, "March 16, 2024", ','},
        DeliveryCase{"2024-03-15", "1,000", kDays, "March 16, 2024", ','},
        DeliveryCase{"2024-03-15", "1.5", kDays, "", ','},
        DeliveryCase{"2024-03-15", "1e4999", kDays, ""}, DeliveryCase{"2024-03-15", "1e5000", kDays, ""}));

INSTANTIATE_TEST_SUITE_P(
    UnitsAndStarts, DeliveryTable,
    testing::Values(
        DeliveryCase{"2024-03-15", "-2", kWeeks, "March 1, 2024"}, DeliveryCase{"2024-03-15", "2.9", kWeeks, "April 4, 2024"},
        DeliveryCase{"2000-01-01", "0.5", kWeeks, "January 4, 2000"}, DeliveryCase{"2024-03-15", "-2", kYears, "March 15, 2022"},
        DeliveryCase{"2024-03-15", "1000", kYears, "March 15, 3024"}, DeliveryCase{"2024-03-15", "7975", kYears, "March 15, 9999"},
        DeliveryCase{"2024-03-15", "7976", kYears, ""}, DeliveryCase{"2024-03-15", "-2023", kYears, "March 15, 1"},
        DeliveryCase{"2024-03-15", "-2024", kYears, ""}, DeliveryCase{"2000-02-29", "1", kYears, "February 28, 2001"},
        DeliveryCase{"2000-02-29", "4", kYears, "February 29, 2004"}, DeliveryCase{"2001-01-01", "0.5", kYears, "July 2, 2001"},
        DeliveryCase{"2000-01-31", "1", kMonths, "February 29, 2000"}, DeliveryCase{"2001-01-31", "1", kMonths, "February 28, 2001"},
        DeliveryCase{"2000-01-31", "1.5", kMonths, "March 15, 2000"}, DeliveryCase{"9999-12-01", "1", kMonths, ""},
        DeliveryCase{"2024-01-15", "-13", kMonths, "December 15, 2022"},
        DeliveryCase{"9999-12-31", "0", kDays, "December 31, 9999"}, DeliveryCase{"9999-12-31", "1", kDays, ""},
        DeliveryCase{"2000-01-01", "-730119", kDays, "January 1, 1"}, DeliveryCase{"2000-01-01", "-730120", kDays, "?Month? 0, 0"},
        DeliveryCase{"2000-01-01", "-1000000", kDays, "?Month? 0, 0"}, DeliveryCase{"1800-01-01", "1.5", kDays, "January 3, 1800"},
        DeliveryCase{"1800-01-01", "-0.5", kDays, "January 1, 1800"},
        DeliveryCase{"2024-03-15", "5", kNone, "December 30, 1899"}, DeliveryCase{"2024-03-15", "abc", kNone, ""},
        DeliveryCase{"2024-03-15", "5", 4, "December 30, 1899"}));

// The largest durations in every unit: far past 9999, or far before year 1.
INSTANTIATE_TEST_SUITE_P(
    Extremes, DeliveryTable,
    testing::Values(DeliveryCase{"2024-03-15", "1.7976931348623157e308", kDays, ""},
                    DeliveryCase{"2024-03-15", "-1.7976931348623157e308", kDays, "?Month? 0, 0"},
                    DeliveryCase{"2024-03-15", "2.5e307", kWeeks, ""},
                    DeliveryCase{"2024-03-15", "1.7976931348623157e308", kMonths, ""},
                    DeliveryCase{"2024-03-15", "-1.7976931348623157e308", kMonths, ""},
                    DeliveryCase{"2024-03-15", "1.7976931348623157e308", kYears, ""},
                    DeliveryCase{"2024-03-15", "1e-320", kDays, "March 15, 2024"},
                    DeliveryCase{"2024-03-15", "2147483648", kDays, ""},
                    DeliveryCase{"2024-03-15", "21000000", kDays, ""}));

TEST(Delivery, OverflowPassesOutAndBothOutputsKeepWhatTheyShowed)
{
    for (const auto& [duration, unit] : {std::pair{"1e400", kDays}, {"-1e400", kDays}, {"3e307", kWeeks},
                                         {"1.7976931348623157e308", kWeeks}}) {
        PlainRoles roles;
        // Moved from a string: GCC 12 at -O3 warns falsely (-Wrestrict) on
        // assigning the literal here.
        roles.duration = std::string("3");
        CalculateDeliveryDate(roles, '.');
        ASSERT_EQ(roles.deliveryText, "March 18, 2024");
        roles.duration = duration;
        roles.unit = unit;
        EXPECT_THROW(CalculateDeliveryDate(roles, '.'), EFloatingOverflow) << duration;
        EXPECT_EQ(roles.deliveryText, "March 18, 2024");
        EXPECT_EQ(Iso(roles.deliveryCalendar.date()), "2024-03-18");
    }
}

TEST(Delivery, AMoveRunsExactlyOneNestedCalculationThatMovesNothing)
{
    PlainRoles roles;
    roles.start = {2000, 1, 31};
    roles.deliveryCalendar.takeDate(roles.start);
    roles.unit = kMonths;
    int nestedRuns = 0;
    std::vector<std::string> textSeenInsideTheMove;
    roles.onDeliveryChange = [&] {
        ++nestedRuns;
        textSeenInsideTheMove.push_back(roles.deliveryText);
        EXPECT_EQ(Iso(roles.deliveryCalendar.date()), "2000-02-29") << "the calendar shows the date before it notifies";
        CalculateDeliveryDate(roles, '.');
    };

    CalculateDeliveryDate(roles, '.');  // duration 0: the calendar is already there
    EXPECT_EQ(roles.deliveryText, "January 31, 2000");
    EXPECT_EQ(nestedRuns, 0);

    roles.duration = "1";
    roles.textWrites = 0;
    CalculateDeliveryDate(roles, '.');
    EXPECT_EQ(nestedRuns, 1);
    EXPECT_EQ(roles.notifications, 1);
    EXPECT_EQ(roles.textWrites, 2) << "the nested run and the outer run both write the text";
    EXPECT_EQ(textSeenInsideTheMove, std::vector<std::string>{"January 31, 2000"});
    EXPECT_EQ(roles.deliveryText, "February 29, 2000");

    CalculateDeliveryDate(roles, '.');  // same inputs again: nothing moves
    EXPECT_EQ(nestedRuns, 1);
    EXPECT_EQ(roles.notifications, 1);
}

TEST(Delivery, AFailedMoveEmptiesTheTextAndKeepsTheCalendar)
{
    PlainRoles roles;
    roles.start = {9999, 12, 31};
    roles.deliveryCalendar.takeDate(roles.start);
    roles.duration = "1";
    CalculateDeliveryDate(roles, '.');
    EXPECT_EQ(roles.deliveryText, "");
    EXPECT_EQ(Iso(roles.deliveryCalendar.date()), "9999-12-31");
    EXPECT_EQ(roles.notifications, 0);
}

TEST(Delivery, ClearChangesOnlyTheText)
{
    PlainRoles roles;
    roles.duration = "3";
    CalculateDeliveryDate(roles, '.');
    ClearDeliveryInfo(roles);
    EXPECT_EQ(roles.deliveryText, "");
    EXPECT_EQ(Iso(roles.deliveryCalendar.date()), "2024-03-18");
}

TEST(Delivery, StartDateTimeComposesTheStartCalendar)
{
    PlainRoles roles;
    EXPECT_EQ(CalculateStartDateTime(roles), 45366);
    roles.start = {2023, 2, 29};
    EXPECT_THROW(CalculateStartDateTime(roles), EConvertError);
}

TEST(CalendarWrites, DoNothingFailOrChange)
{
    CalendarState calendar({2024, 1, 31});
    EXPECT_FALSE(calendar.writeYear(0));
    EXPECT_FALSE(calendar.writeYear(-5));
    EXPECT_FALSE(calendar.writeYear(2024));
    EXPECT_THROW(calendar.writeYear(10000), EConvertError);
    EXPECT_THROW(calendar.writeYear(65537), EConvertError);
    EXPECT_THROW(calendar.writeYear(1LL << 40), EConvertError);
    EXPECT_FALSE(calendar.writeMonth(0));
    EXPECT_FALSE(calendar.writeMonth(13));
    EXPECT_FALSE(calendar.writeMonth(1));
    EXPECT_THROW(calendar.writeMonth(2), EConvertError);  // 31 February
    EXPECT_THROW(calendar.writeMonth(4), EConvertError);
    EXPECT_EQ(Iso(calendar.date()), "2024-01-31");
    EXPECT_TRUE(calendar.writeMonth(3));
    EXPECT_FALSE(calendar.writeDay(32));
    EXPECT_FALSE(calendar.writeDay(0));
    EXPECT_FALSE(calendar.writeDay(31));
    EXPECT_TRUE(calendar.writeDay(29));
    EXPECT_TRUE(calendar.writeMonth(2));
    EXPECT_THROW(calendar.writeYear(2023), EConvertError);  // 29 February of a common year
    EXPECT_TRUE(calendar.writeYear(20));                    // a leap year
    EXPECT_EQ(Iso(calendar.date()), "0020-02-29");
    EXPECT_FALSE(calendar.takeDate({20, 2, 29}));
    EXPECT_THROW(calendar.takeDate({10000, 1, 1}), EConvertError);
    EXPECT_THROW(calendar.takeDate({0, 0, 0}), EConvertError);
    EXPECT_TRUE(calendar.takeDate({9999, 12, 31}));
    EXPECT_EQ(Iso(calendar.date()), "9999-12-31");
}

}  // namespace
}  // namespace datelogic

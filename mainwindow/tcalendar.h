// TCalendar: a month calendar control. It shows one month as a 7 x 7 grid
// (a heading row of abbreviated weekday names and six week rows), selects the
// current day, and lets the user pick a day by mouse or arrow keys unless it
// is read-only. The program's writes follow datelogic::CalendarState: they do
// nothing, fail with EConvertError and keep the date, or change the date and
// call the change handler once, synchronously, before they return.
#pragma once

#include <QWidget>
#include <functional>

#include "datelogic/calendarstate.h"

namespace app {
class Application;
}

class TCalendar : public QWidget {
    Q_OBJECT
public:
    // The user's picks run as handlers of the application.
    TCalendar(app::Application& application, datelogic::CalendarDate today,
              QWidget* parent = nullptr);

    std::uint16_t Year() const { return state_.year(); }
    std::uint16_t Month() const { return state_.month(); }
    std::uint16_t Day() const { return state_.day(); }
    datelogic::CalendarDate Date() const { return state_.date(); }

    // Each may throw EConvertError ("Invalid argument to date encode").
    void SetYear(long long year);
    void SetMonth(long long month);
    void SetDay(long long day);
    void TakeDate(datelogic::CalendarDate date);

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    int StartOfWeek() const { return startOfWeek_; }
    void SetStartOfWeek(int weekday);  // 0 Sunday .. 6 Saturday

    // OnChange: called synchronously after every write that changed the date.
    // A plain callback rather than a signal, so that a failure raised inside
    // it travels back to the writer as the exception it is.
    void SetOnChange(std::function<void()> handler) { onChange_ = std::move(handler); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void apply(bool changed);
    void selectByUser(long long day);

    app::Application& application_;
    datelogic::CalendarState state_;
    bool readOnly_ = false;
    int startOfWeek_ = 0;
    std::function<void()> onChange_;
};

#include "mainwindow/tcalendar.h"

#include <QAccessible>
#include <QDate>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <array>

#include "app/application.h"
#include "datelogic/datetext.h"

namespace {

constexpr int kColumns = 7;
constexpr int kRows = 7;  // the heading and six week rows
constexpr int kGridLine = 1;

// The cell sizes follow the client size, rounded down; what the rounding
// leaves over stays at the right and bottom edges, outside the grid.
struct Grid {
    int columnWidth;  // [0, width / 7]
    int rowHeight;    // [0, height / 7]

    explicit Grid(QSize client)
        : columnWidth(std::max(0, (client.width() - (kColumns - 1) * kGridLine) / kColumns)),
          rowHeight(std::max(0, (client.height() - (kRows - 1) * kGridLine) / kRows))
    {
    }

    QRect cell(int row, int column) const
    {
        return {column * (columnWidth + kGridLine), row * (rowHeight + kGridLine), columnWidth,
                rowHeight};
    }

    int width() const { return kColumns * columnWidth + (kColumns - 1) * kGridLine; }
    int height() const { return kRows * rowHeight + (kRows - 1) * kGridLine; }

    // Row and column of the cell under the point; false on a grid line or
    // outside the grid.
    bool cellAt(QPoint point, int& row, int& column) const
    {
        if (columnWidth == 0 || rowHeight == 0 || point.x() < 0 || point.y() < 0)
            return false;
        const int columnPitch = columnWidth + kGridLine;
        const int rowPitch = rowHeight + kGridLine;
        column = point.x() / columnPitch;
        row = point.y() / rowPitch;
        return column < kColumns && row < kRows && point.x() % columnPitch < columnWidth &&
               point.y() % rowPitch < rowHeight;
    }
};

// Weekday 0 Sunday .. 6 Saturday, as Qt counts 1 Monday .. 7 Sunday.
int QtDayOfWeek(int weekday) { return weekday == 0 ? 7 : weekday; }

QString WeekdayHeading(int weekday)
{
    static constexpr std::array<const char*, 7> kFallback = {"Sun", "Mon", "Tue", "Wed",
                                                             "Thu", "Fri", "Sat"};
    const QString name = QLocale().dayName(QtDayOfWeek(weekday), QLocale::ShortFormat);
    return name.isEmpty() ? QString::fromLatin1(kFallback[weekday]) : name;
}

// Column of day 1 in the first week row, counted from the week's first day.
int FirstDayColumn(datelogic::CalendarDate date, int startOfWeek)
{
    // The date is one of the years 1 to 9999; should it ever be unusable,
    // QDate gives weekday 0 and the month simply starts in the first column.
    const int weekday = QDate(date.year, date.month, 1).dayOfWeek() % 7;  // [0, 6]
    return (weekday - startOfWeek + 7) % 7;
}

// The day number shown in a cell; 0 for the heading and the blank cells.
int DayInCell(datelogic::CalendarDate date, int startOfWeek, int row, int column)
{
    if (row < 1)
        return 0;
    const int index = (row - 1) * kColumns + column;  // [0, 41]
    const int day = index - FirstDayColumn(date, startOfWeek) + 1;  // [-5, 42]
    return day >= 1 && day <= datelogic::DaysInMonth(date.year, date.month) ? day : 0;
}

}  // namespace

TCalendar::TCalendar(app::Application& application, datelogic::CalendarDate today,
                     QWidget* parent)
    : QWidget(parent), application_(application), state_(today)
{
    setFocusPolicy(Qt::StrongFocus);
    // Every pixel is painted, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TCalendar::SetYear(long long year) { apply(state_.writeYear(year)); }
void TCalendar::SetMonth(long long month) { apply(state_.writeMonth(month)); }
void TCalendar::SetDay(long long day) { apply(state_.writeDay(day)); }
void TCalendar::TakeDate(datelogic::CalendarDate date) { apply(state_.takeDate(date)); }

void TCalendar::SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

void TCalendar::SetStartOfWeek(int weekday)
{
    const int normalized = ((weekday % 7) + 7) % 7;  // [0, 6]
    if (normalized == startOfWeek_)
        return;
    startOfWeek_ = normalized;
    update();
}

QSize TCalendar::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    int widest = metrics.horizontalAdvance(QStringLiteral("00"));
    for (int weekday = 0; weekday < 7; ++weekday)
        widest = std::max(widest, metrics.horizontalAdvance(WeekdayHeading(weekday)));
    const int columnWidth = widest + 2 * metrics.averageCharWidth();
    const int rowHeight = metrics.height() + 2;
    return {kColumns * columnWidth + (kColumns - 1) * kGridLine,
            kRows * rowHeight + (kRows - 1) * kGridLine};
}

void TCalendar::apply(bool changed)
{
    if (!changed)
        return;
    update();
    // Only built when assistive technology listens; Qt drops it otherwise.
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent announcement(
            this, QString::fromStdString(datelogic::MakeDateString(state_.date())));
        QAccessible::updateAccessibility(&announcement);
    }
    if (onChange_)
        onChange_();
}

void TCalendar::selectByUser(long long day)
{
    if (readOnly_)
        return;
    // A failure raised in OnChange ends here, at the event Qt dispatched.
    application_.RunHandler([this, day] { SetDay(day); });
}

void TCalendar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colours = palette();
    const Grid grid(size());

    painter.fillRect(rect(), colours.base());

    const QColor lineColour = colours.color(QPalette::Mid);
    for (int column = 1; column < kColumns; ++column)
        painter.fillRect(column * (grid.columnWidth + kGridLine) - kGridLine, 0, kGridLine,
                         grid.height(), lineColour);
    for (int row = 1; row < kRows; ++row)
        painter.fillRect(0, row * (grid.rowHeight + kGridLine) - kGridLine, grid.width(),
                         kGridLine, lineColour);

    painter.setPen(colours.color(QPalette::WindowText));
    for (int column = 0; column < kColumns; ++column) {
        const QRect cell = grid.cell(0, column);
        painter.fillRect(cell, colours.button());
        painter.drawText(cell, Qt::AlignCenter, WeekdayHeading((startOfWeek_ + column) % 7));
    }

    const int firstColumn = FirstDayColumn(state_.date(), startOfWeek_);
    const int days = datelogic::DaysInMonth(state_.year(), state_.month());
    for (int day = 1; day <= days; ++day) {
        const int index = firstColumn + day - 1;  // [0, 36]
        const QRect cell = grid.cell(1 + index / kColumns, index % kColumns);
        const bool selected = day == state_.day();
        if (selected)
            painter.fillRect(cell, colours.highlight());
        painter.setPen(colours.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter.drawText(cell, Qt::AlignCenter, QString::number(day));
        if (selected && hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = cell.adjusted(1, 1, -1, -1);
            focus.backgroundColor = colours.color(QPalette::Highlight);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
}

void TCalendar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    int row = 0;
    int column = 0;
    if (!Grid(size()).cellAt(event->position().toPoint(), row, column))
        return;
    if (const int day = DayInCell(state_.date(), startOfWeek_, row, column); day != 0)
        selectByUser(day);
}

void TCalendar::keyPressEvent(QKeyEvent* event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left: step = -1; break;
    case Qt::Key_Right: step = 1; break;
    case Qt::Key_Up: step = -kColumns; break;
    case Qt::Key_Down: step = kColumns; break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    const int target = state_.day() + step;  // [-6, 38]
    if (target >= 1 && target <= datelogic::DaysInMonth(state_.year(), state_.month()))
        selectByUser(target);
}

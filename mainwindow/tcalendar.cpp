#include "mainwindow/tcalendar.h"

#include <QAccessible>
#include <QDate>
#include <QEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <array>

#include "app/application.h"
#include "datelogic/datetext.h"
#include "mainwindow/calendaraccessible.h"

namespace {

constexpr int kColumns = TCalendar::kColumns;
constexpr int kRows = TCalendar::kRows;  // the heading and six week rows
constexpr int kGridLine = 1;
constexpr int kFocusRing = 2;  // the focused selected cell's inner ring

// The cell sizes follow the client size (inside the frame), rounded down; the
// last column and the last row take up what the rounding leaves over.
struct Grid {
    QRect client;
    int columnWidth;  // [0, width / 7]
    int rowHeight;    // [0, height / 7]

    explicit Grid(QRect area)
        : client(area),
          columnWidth(std::max(0, (area.width() - (kColumns - 1) * kGridLine) / kColumns)),
          rowHeight(std::max(0, (area.height() - (kRows - 1) * kGridLine) / kRows))
    {
    }

    int columnLeft(int column) const { return client.left() + column * (columnWidth + kGridLine); }
    int rowTop(int row) const { return client.top() + row * (rowHeight + kGridLine); }

    QRect cell(int row, int column) const
    {
        const int left = columnLeft(column);
        const int top = rowTop(row);
        const int width = column == kColumns - 1 ? client.right() + 1 - left : columnWidth;
        const int height = row == kRows - 1 ? client.bottom() + 1 - top : rowHeight;
        return {left, top, width, height};
    }

    // Row and column of the cell under the point; false on a grid line or
    // outside the grid.
    bool cellAt(QPoint point, int& row, int& column) const
    {
        if (columnWidth == 0 || rowHeight == 0 || !client.contains(point))
            return false;
        const int x = point.x() - client.left();  // [0, width)
        const int y = point.y() - client.top();   // [0, height)
        column = std::min(x / (columnWidth + kGridLine), kColumns - 1);
        row = std::min(y / (rowHeight + kGridLine), kRows - 1);
        return (column == kColumns - 1 || x - column * (columnWidth + kGridLine) < columnWidth) &&
               (row == kRows - 1 || y - row * (rowHeight + kGridLine) < rowHeight);
    }
};

// The locale's name of weekday 0 Sunday .. 6 Saturday, which Qt counts
// 1 Monday .. 7 Sunday.
QString DayName(int weekday, QLocale::FormatType format)
{
    return QLocale().dayName(weekday == 0 ? 7 : weekday, format);
}

QString WeekdayHeading(int weekday)
{
    static constexpr std::array<const char*, 7> kFallback = {"Sun", "Mon", "Tue", "Wed",
                                                             "Thu", "Fri", "Sat"};
    const QString name = DayName(weekday, QLocale::ShortFormat);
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

QStaticText PlainText(const QString& text, const QFont& font)
{
    QStaticText laidOut(text);
    laidOut.setTextFormat(Qt::PlainText);
    laidOut.prepare(QTransform(), font);
    return laidOut;
}

void DrawCentred(QPainter& painter, const QRect& cell, const QStaticText& text)
{
    const QSizeF size = text.size();
    painter.drawStaticText(QPointF(cell.x() + (cell.width() - size.width()) / 2,
                                   cell.y() + (cell.height() - size.height()) / 2),
                           text);
}

}  // namespace

TCalendar::TCalendar(app::Application& application, datelogic::CalendarDate today,
                     QWidget* parent)
    : QFrame(parent), application_(application), state_(today)
{
    // A frame like the list box's, so the grid reads as one control.
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    // Every pixel is painted, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    mainwindow::InstallCalendarAccessibility();
}

void TCalendar::SetYear(long long year)
{
    const datelogic::CalendarDate before = state_.date();
    apply(before, state_.writeYear(year));
}

void TCalendar::SetMonth(long long month)
{
    const datelogic::CalendarDate before = state_.date();
    apply(before, state_.writeMonth(month));
}

void TCalendar::SetDay(long long day)
{
    const datelogic::CalendarDate before = state_.date();
    apply(before, state_.writeDay(day));
}

void TCalendar::TakeDate(datelogic::CalendarDate date)
{
    const datelogic::CalendarDate before = state_.date();
    apply(before, state_.takeDate(date));
}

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
    const int frame = 2 * frameWidth();
    return {kColumns * columnWidth + (kColumns - 1) * kGridLine + frame,
            kRows * rowHeight + (kRows - 1) * kGridLine + frame};
}

QRect TCalendar::CellRect(int row, int column) const { return Grid(contentsRect()).cell(row, column); }

int TCalendar::DayInCell(int row, int column) const
{
    if (row < 1 || row >= kRows || column < 0 || column >= kColumns)
        return 0;
    const int index = (row - 1) * kColumns + column;  // [0, 41]
    const int day = index - FirstDayColumn(state_.date(), startOfWeek_) + 1;  // [-5, 42]
    return day >= 1 && day <= datelogic::DaysInMonth(state_.year(), state_.month()) ? day : 0;
}

int TCalendar::columnWeekday(int column) const { return (startOfWeek_ + column) % kColumns; }

QString TCalendar::HeadingText(int column) const { return WeekdayHeading(columnWeekday(column)); }

QString TCalendar::WeekdayName(int column) const
{
    return DayName(columnWeekday(column), QLocale::LongFormat);
}

void TCalendar::apply(datelogic::CalendarDate before, bool changed)
{
    if (!changed)
        return;
    update();
    // Only when assistive technology listens; nothing is built otherwise.
    if (QAccessible::isActive())
        mainwindow::NotifyCalendarMoved(this, before);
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

void TCalendar::layOutTexts() const
{
    if (textsLaidOut_)
        return;
    const QFont& shown = font();
    for (int day = 1; day <= 31; ++day)
        dayTexts_[day - 1] = PlainText(QString::number(day), shown);
    for (int weekday = 0; weekday < kColumns; ++weekday)
        headingTexts_[weekday] = PlainText(WeekdayHeading(weekday), shown);
    textsLaidOut_ = true;
}

void TCalendar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LocaleChange) {
        textsLaidOut_ = false;
        background_ = QPixmap();
    } else if (event->type() == QEvent::StyleChange || event->type() == QEvent::EnabledChange) {
        background_ = QPixmap();
    }
    QFrame::changeEvent(event);
}

TCalendar::BackgroundKey TCalendar::backgroundKey() const
{
    return {size(),
            devicePixelRatioF(),
            palette().cacheKey(),
            static_cast<int>(palette().currentColorGroup()),
            font().key(),
            startOfWeek_,
            hasFocus()};
}

void TCalendar::paintBackground()
{
    const qreal ratio = devicePixelRatioF();
    background_ = QPixmap(size() * ratio);
    background_.setDevicePixelRatio(ratio);
    QPainter painter(&background_);
    const QPalette& colours = palette();
    const Grid grid(contentsRect());

    painter.fillRect(rect(), colours.base());

    const QColor lineColour = colours.color(QPalette::Mid);
    for (int column = 1; column < kColumns; ++column)
        painter.fillRect(grid.columnLeft(column) - kGridLine, grid.client.top(), kGridLine,
                         grid.client.height(), lineColour);
    for (int row = 1; row < kRows; ++row)
        painter.fillRect(grid.client.left(), grid.rowTop(row) - kGridLine, grid.client.width(),
                         kGridLine, lineColour);

    painter.setPen(colours.color(QPalette::WindowText));
    for (int column = 0; column < kColumns; ++column) {
        const QRect cell = grid.cell(0, column);
        painter.fillRect(cell, colours.button());
        DrawCentred(painter, cell, headingTexts_[columnWeekday(column)]);
    }
    drawFrame(&painter);
    painted_ = backgroundKey();
}

void TCalendar::paintEvent(QPaintEvent*)
{
    layOutTexts();
    if (background_.isNull() || backgroundKey() != painted_)
        paintBackground();
    QPainter painter(this);
    painter.drawPixmap(0, 0, background_);

    const QPalette& colours = palette();
    const Grid grid(contentsRect());
    const int firstColumn = FirstDayColumn(state_.date(), startOfWeek_);
    const int days = datelogic::DaysInMonth(state_.year(), state_.month());
    for (int day = 1; day <= days; ++day) {
        const int index = firstColumn + day - 1;  // [0, 36]
        const QRect cell = grid.cell(1 + index / kColumns, index % kColumns);
        const bool selected = day == state_.day();
        if (selected)
            painter.fillRect(cell, colours.highlight());
        painter.setPen(colours.color(selected ? QPalette::HighlightedText : QPalette::Text));
        DrawCentred(painter, cell, dayTexts_[day - 1]);
        if (selected && hasFocus()) {
            // The keyboard focus: a ring in the selected text's colour along
            // the cell's edges, plain against the highlight.
            const QColor ring = colours.color(QPalette::HighlightedText);
            painter.fillRect(cell.x(), cell.y(), cell.width(), kFocusRing, ring);
            painter.fillRect(cell.x(), cell.bottom() + 1 - kFocusRing, cell.width(), kFocusRing, ring);
            painter.fillRect(cell.x(), cell.y(), kFocusRing, cell.height(), ring);
            painter.fillRect(cell.right() + 1 - kFocusRing, cell.y(), kFocusRing, cell.height(), ring);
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
    if (!Grid(contentsRect()).cellAt(event->position().toPoint(), row, column))
        return;
    if (const int day = DayInCell(row, column); day != 0)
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

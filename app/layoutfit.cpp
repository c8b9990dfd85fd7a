// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "app/layoutfit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <algorithm>

namespace app {

namespace {

// What a text needs across: its advance, widened on both sides by the ink
// that reaches past it (an italic's overhang), so that it fits centred too.
int TextWidth(const QFontMetrics& metrics, const QString& text)
{
    const int advance = metrics.horizontalAdvance(text);
    const QRect ink = metrics.boundingRect(text);
    // QRect::right() is the last pixel inside, hence the + 1. An advance of 40 with ink from -1 to
    // 42 overhangs by 3, which gives 46.
    const int overhang = std::max({0, -ink.left(), ink.right() + 1 - advance});
    return advance + 2 * overhang;
}

// Qt's line edit keeps 2 pixels beside its text and a pixel for the cursor.
constexpr int kLineEditMargins = 2 * 2 + 1;

// The part of the width that is not text, taken as the present outer width less what the style
// leaves for contents. WidthToShow adds it to the text's width.
int LineEditChrome(const QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->contentsRect();
    option.lineWidth =
        edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins text = edit->textMargins();
    return edit->width() - contents.width() + text.left() + text.right() + kLineEditMargins;
}

// Whatever lies outside the edit field counts as chrome, so the arrow and the frame are included.
int ComboBoxChrome(const QComboBox* combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    option.subControls = QStyle::SC_All;
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, combo);
    // The shown entry keeps a pixel beside it; an editable box's text lies
    // in a frameless line edit.
    return combo->width() - field.width() + (combo->isEditable() ? kLineEditMargins : 2);
}

int PushButtonChrome(const QPushButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    // A style may reserve extra room around a button that is, or can become, the default one.
    if (button->autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    if (button->isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    return button->width() -
           button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
}

}  // namespace

// Adds the widest text to the chrome of the control's type; a type not listed below gets none. The
// chrome comes from the control's present geometry.
int WidthToShow(const QWidget* control, const QStringList& texts, int padding)
{
    const QFontMetrics metrics(control->font());
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, TextWidth(metrics, text));
    int chrome = 0;
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        chrome = LineEditChrome(edit);
    else if (const auto* combo = qobject_cast<const QComboBox*>(control))
        chrome = ComboBoxChrome(combo);
    else if (const auto* button = qobject_cast<const QPushButton*>(control))
        chrome = PushButtonChrome(button);
    else if (const auto* label = qobject_cast<const QLabel*>(control))
        chrome = 2 * label->margin();
    return std::max(control->width(), widest + chrome + 2 * padding);
}

void SpreadRow(const QList<QWidget*>& row, const QList<int>& widths, int left, int right)
{
    // Both lists are read by the same index, and first() and last() need an element.
    Q_ASSERT(row.size() == widths.size() && !row.isEmpty());
    QList<QRect> grown;
    for (qsizetype i = 0; i < row.size(); ++i) {
        QRect box = row[i]->geometry();
        const int growth = widths[i] - box.width();
        // An odd pixel goes to the right: a growth of 5 moves the left edge by 2 and the right
        // edge by 3.
        box.adjust(-growth / 2, 0, growth - growth / 2, 0);
        grown << box;
    }
    bool apart = grown.first().left() >= left && grown.last().right() < right;
    // Boxes that merely touch do not count as apart; at least one free pixel must remain between
    // them.
    for (qsizetype i = 1; i < grown.size(); ++i)
        apart = apart && grown[i - 1].right() < grown[i].left() - 1;
    if (!apart) {
        // The full length of the row: the new widths plus the old gaps.
        int span = widths.first();
        for (qsizetype i = 1; i < row.size(); ++i)
            span += row[i]->x() - row[i - 1]->geometry().right() - 1 + widths[i];
        const int middle = (row.first()->x() + row.last()->geometry().right() + 1) / 2;
        // A span of 120 about middle 170 within [0, 200) would start at 110 and is pulled back to
        // 80. The inner max keeps the clamp's bounds in order when the span exceeds the room; the
        // row then starts at left and runs past right.
        int x = std::clamp(middle - span / 2, left, std::max(left, right - span));
        for (qsizetype i = 0; i < row.size(); ++i) {
            const int gap = i == 0 ? 0 : row[i]->x() - row[i - 1]->geometry().right() - 1;
            x += gap;
            grown[i].moveLeft(x);
            x += widths[i];
        }
    }
    // Applied last, because the gaps above are read from the controls' old positions.
    for (qsizetype i = 0; i < row.size(); ++i)
        row[i]->setGeometry(grown[i]);
}

void GrowToLineHeight(QWidget* control)
{
    const int height = QFontMetrics(control->font()).height();
    // Resizing leaves the top edge in place, so the control grows downwards.
    if (control->height() < height)
        control->resize(control->width(), height);
}

void FitLabelWithin(QWidget* label, int left, int right)
{
    constexpr int kSmallestPixels = 8;
    // The widget must be a QLabel.
    const QString text = qobject_cast<const QLabel*>(label)->text();
    QFont font = label->font();
    // WidthToShow never answers less than the label's present width, so a label already wider than
    // the room goes down to the smallest size. The font must be set in pixels: pixelSize() is -1
    // for one set in points, and the loop would not run.
    while (WidthToShow(label, {text}) > right - left && font.pixelSize() > kSmallestPixels) {
        font.setPixelSize(font.pixelSize() - 1);
        // Set on each pass, since WidthToShow measures with the label's own font.
        label->setFont(font);
    }
    SpreadRow({label}, {WidthToShow(label, {text})}, left, right);
    GrowToLineHeight(label);
}

}  // namespace app

// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "helpviewer/findbar.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

namespace helpviewer {

// The child widgets belong to the bar, but the page is only used by it: it must not be null, since
// searching and closing call it unchecked.
FindBar::FindBar(QTextBrowser* page, QWidget* parent)
    : QWidget(parent), page_(page), field_(new QLineEdit(this)), note_(new QLabel(this))
{
    setObjectName(QStringLiteral("findBar"));
    field_->setObjectName(QStringLiteral("findText"));
    field_->setPlaceholderText(tr("Find in this page"));
    field_->setAccessibleName(tr("Find"));
    field_->setClearButtonEnabled(true);
    note_->setObjectName(QStringLiteral("findNote"));

    auto* previous = new QPushButton(tr("&Previous"), this);
    previous->setObjectName(QStringLiteral("findPrevious"));
    auto* next = new QPushButton(tr("&Next"), this);
    next->setObjectName(QStringLiteral("findNext"));
    auto* done = new QPushButton(tr("Close"), this);
    done->setObjectName(QStringLiteral("findClose"));
    // In a dialog, Enter in the field could otherwise also click one of these buttons.
    for (QPushButton* button : {previous, next, done})
        button->setAutoDefault(false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(new QLabel(tr("Find:"), this));
    layout->addWidget(field_, 1);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addWidget(note_);
    layout->addWidget(done);

    connect(previous, &QPushButton::clicked, this, &FindBar::findPrevious);
    connect(next, &QPushButton::clicked, this, &FindBar::findNext);
    connect(done, &QPushButton::clicked, this, &FindBar::close);
    // Enter finds the next place, Shift+Enter the previous one.
    connect(field_, &QLineEdit::returnPressed, this, [this] {
        // The signal carries no modifiers, so Shift is asked of the application.
        if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier)
            findPrevious();
        else
            findNext();
    });
    // Typing finds as it goes, from where the last place began.
    connect(field_, &QLineEdit::textEdited, this, [this] {
        QTextCursor cursor = page_->textCursor();
        // With "ca" found at 10 to 12, typing "t" searches from 10 again and can find "cat" there;
        // from 12 it would be skipped.
        cursor.setPosition(cursor.selectionStart());
        page_->setTextCursor(cursor);
        findNext();
    });
    // An explicit hide keeps the bar hidden when its parent is shown, until open() is called.
    hide();
}

void FindBar::open()
{
    show();
    field_->setFocus(Qt::ShortcutFocusReason);
    // The last text is kept between uses; selected, it can be searched again with Enter or
    // replaced by typing.
    field_->selectAll();
}

// QWidget::close() is not virtual, so a call through a QWidget pointer would not clear the note or
// return the focus to the page.
void FindBar::close()
{
    hide();
    note_->clear();
    page_->setFocus(Qt::OtherFocusReason);
}

bool FindBar::findNext() { return find(false); }

bool FindBar::findPrevious() { return find(true); }

// Selects the match in the page and returns whether there was one. An empty field returns false
// without a note. No other flags are passed, so case is ignored and parts of words match.
bool FindBar::find(bool backwards)
{
    const QString text = field_->text();
    note_->clear();
    if (text.isEmpty())
        return false;
    const QTextDocument::FindFlags flags = backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (page_->find(text, flags))
        return true;
    // Round past the end (or the start) once.
    const QTextCursor before = page_->textCursor();
    // With the only match at 5 and the cursor at 20, the first forward search fails and this
    // second one, from 0, finds it.
    QTextCursor from(page_->document());
    from.movePosition(backwards ? QTextCursor::End : QTextCursor::Start);
    page_->setTextCursor(from);
    if (page_->find(text, flags))
        return true;
    // Without this a failed search would lose the reader's selection and leave the cursor at one
    // end of the page.
    page_->setTextCursor(before);
    note_->setText(tr("Not found"));
    return false;
}

}  // namespace helpviewer

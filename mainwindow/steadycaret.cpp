// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "mainwindow/steadycaret.h"

#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStyleHints>

namespace mainwindow {
namespace {

// Qt blinks only the focused line edit, at the application's flash time, and
// restarts its blinking when that time changes; a flash time of 0 holds the
// caret still and shown. So while a long text has the focus the flash time
// is 0, and the user's own comes back as soon as it has not.
class SteadyCaret : public QObject {
public:
    explicit SteadyCaret(QLineEdit* box) : QObject(box), box_(box), focusOwner_(box)
    {
        // An editable combo box keeps the focus itself and hands its focus
        // events straight to its line edit, past any event filter.
        if (auto* combo = qobject_cast<QComboBox*>(box->parentWidget());
            combo != nullptr && combo->lineEdit() == box)
            focusOwner_ = combo;
        focusOwner_->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, &SteadyCaret::Update);
    }
    ~SteadyCaret() override { Release(); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Before the box's own handler, which starts or stops its blinking.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            Update();
        return false;
    }

private:
    void Update()
    {
        if (focusOwner_->hasFocus() && box_->text().size() >= kSteadyCaretLength)
            Hold();
        else
            Release();
    }

    void Hold()
    {
        if (holder_ == this)
            return;
        QStyleHints* hints = QGuiApplication::styleHints();
        if (holder_ == nullptr)
            usersFlashTime_ = hints->cursorFlashTime();
        holder_ = this;
        hints->setCursorFlashTime(0);
    }

    void Release()
    {
        if (holder_ != this)
            return;
        holder_ = nullptr;
        QGuiApplication::styleHints()->setCursorFlashTime(usersFlashTime_);
    }

    QLineEdit* box_;
    QWidget* focusOwner_;
    static inline SteadyCaret* holder_ = nullptr;
    static inline int usersFlashTime_ = 0;
};

}  // namespace

void HoldCaretStillWhenLong(QLineEdit* box) { new SteadyCaret(box); }

}  // namespace mainwindow

// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// The viewer's find bar: a text to look for in the page shown, found forwards
// or backwards from the selection and round past the page's end, with a
// note when the page does not hold it.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QTextBrowser;

namespace helpviewer {

class FindBar : public QWidget {
    Q_OBJECT

public:
    explicit FindBar(QTextBrowser* page, QWidget* parent = nullptr);

    // Shows the bar with its text selected, ready to type over.
    void open();
    // Hides it and gives the page the keyboard again.
    void close();

    // The next or the previous place of the text; false when there is none.
    bool findNext();
    bool findPrevious();

    QLineEdit* field() const { return field_; }
    QLabel* note() const { return note_; }

private:
    bool find(bool backwards);

    QTextBrowser* page_;
    QLineEdit* field_;
    QLabel* note_;
};

}  // namespace helpviewer

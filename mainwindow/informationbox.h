// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// The information box of the main window's "Help" button: a short guide, the
// information icon, "OK" and "&Help" in that order. "OK", Enter, Escape and
// the close button close it; "&Help", Alt+H and F1 ask the help viewer for
// the box's topic and leave it open.
#pragma once

#include <QDialog>

class QPushButton;

namespace app {
class Application;
}

namespace mainwindow {

class InformationBox : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTopic = 1;

    // helpOwner: the window on whose behalf help is asked for.
    InformationBox(app::Application& application, QWidget* helpOwner, QWidget* parent);

    QPushButton* okButton() const { return ok_; }
    QPushButton* helpButton() const { return help_; }

    static QString Text();

private:
    void askForTopic();

    app::Application& application_;
    QWidget* helpOwner_;
    QPushButton* ok_;
    QPushButton* help_;
};

}  // namespace mainwindow

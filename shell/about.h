// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// The About box TAboutBox: the product's name and the version of the running
// program file, read once, at creation, from that file's version resource.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

class QFrame;
class QLabel;
class QPushButton;

namespace app {
class Application;
}

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    // programFile names the file whose version resource is read; the
    // running program's own file unless a test points it elsewhere. Nothing
    // when the path cannot be found.
    using ProgramFileSource = std::function<std::optional<std::string>()>;
    TAboutBox(app::Application& application, ProgramFileSource programFile,
              QWidget* parent = nullptr);

    QFrame* Panel1;
    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Copyright;
    QLabel* Comments;
    QPushButton* OKButton;
    QLabel* Label1;

    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void OKButtonClick();

    app::Application& application_;
    ProgramFileSource programFile_;
    bool placed_ = false;
};

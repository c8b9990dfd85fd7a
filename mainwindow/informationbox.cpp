// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "mainwindow/informationbox.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "app/application.h"
#include "mainwindow/helpcontext.h"

namespace mainwindow {

QString InformationBox::Text()
{
    return QStringLiteral(
        "Select the starting date and then enter the number of days, weeks, months, or "
        "years. The delivery date will be automatically calculated. For help on a "
        "specific item, select it and press the [F1] key. If you need more help, click "
        "on the Help Button in this dialog box.");
}

InformationBox::InformationBox(app::Application& application, QWidget* helpOwner,
                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      application_(application),
      helpOwner_(helpOwner),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      help_(new QPushButton(QStringLiteral("&Help"), this))
{
    setObjectName(QStringLiteral("InformationBox"));
    setWindowTitle(QStringLiteral("Information"));
    setModal(true);
    SetHelpContext(this, kTopic);

    auto* icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this)
                        .pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop);
    icon->setAccessibleName(QStringLiteral("Information"));

    auto* text = new QLabel(Text(), this);
    text->setObjectName(QStringLiteral("InformationText"));
    text->setWordWrap(true);
    text->setFont(QFont());  // the system's message font, not the window's
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        text->setMaximumWidth(screen->availableGeometry().width() / 2);
    // Wrapped to a block of a few lines, as a message box lays out a long
    // text, rather than to Qt's guess of 80 average characters a line. A
    // minimum above the maximum would win over it, so half a small screen's
    // width still bounds it.
    constexpr int kTextWidth = 360;
    text->setMinimumWidth(std::min(kTextWidth, text->maximumWidth()));

    ok_->setObjectName(QStringLiteral("OkButton"));
    help_->setObjectName(QStringLiteral("HelpButton"));
    ok_->setDefault(true);
    help_->setAutoDefault(false);

    auto* message = new QHBoxLayout;
    message->addWidget(icon, 0, Qt::AlignTop);
    message->addWidget(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(help_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(message);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Escape already closes a dialog (reject); both ways mean "OK" here.
    connect(ok_, &QPushButton::clicked, this,
            [this] { application_.RunHandler([this] { accept(); }); });
    connect(help_, &QPushButton::clicked, this,
            [this] { application_.RunHandler([this] { askForTopic(); }); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this,
            [this] { application_.RunHandler([this] { askForTopic(); }); });
    ok_->setFocus();
}

void InformationBox::askForTopic()
{
    ShowHelpTopic(application_, helpOwner_, EnclosingHelpContext(this));
}

}  // namespace mainwindow

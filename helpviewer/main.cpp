// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// kestrune-help: shows a page of a Kestrune help file, one window per file.
#include "app/fonts.h"
#include "app/programicon.h"
#include "helpviewer/helprequest.h"
#include "helpviewer/helpwindow.h"
#include "helpviewer/singleinstance.h"
#include "platform/standardstreams.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    platform::OpenClosedStandardStreams();
    // Our arguments are read here and Qt gets none of them, so a help file
    // named like one of Qt's own options ("-style", "-display") stays a file.
    // They stay bytes: a file's name need not be UTF-8, and the one given is
    // the one opened.
    QByteArrayList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    QString error;
    const std::optional<helpviewer::ViewerCommandLine> commandLine =
        helpviewer::ParseViewerArguments(arguments, &error);
    if (!commandLine) {
        std::fprintf(stderr, "kestrune-help: %s\n\n%s", qPrintable(error),
                     qPrintable(helpviewer::ViewerUsage()));
        return 2;
    }

    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    // The viewer's windows belong with the calculator's launcher: on X11
    // their class is the application's name, which the desktop entry names
    // (StartupWMClass=kestrune); the instance name stays the program's own,
    // kestrune-help. On Wayland the desktop file's name is the app id.
    QApplication::setApplicationName(QStringLiteral("kestrune"));
    QGuiApplication::setDesktopFileName(QStringLiteral("example.tervanis.kestrune"));
    QApplication::setWindowIcon(app::ProgramIcon());
    app::UseProgramFace();

    // Taking the name first decides which of several viewers started at
    // once (quick presses of F1) keeps the window; the others hand over.
    // Without a safe place for the socket this viewer works alone.
    const QString serverName = helpviewer::ServerNameFor(commandLine->helpFile);
    helpviewer::RequestServer server;
    if (!serverName.isEmpty()) {
        switch (server.claim(serverName, commandLine->request)) {
        case helpviewer::RequestServer::Claim::HandedOver:
            return 0;
        case helpviewer::RequestServer::Claim::Busy:
            // A second window would leave the first one unreachable.
            std::fprintf(stderr, "kestrune-help: the viewer already open on %s does not answer.\n",
                         commandLine->helpFile.constData());
            return 1;
        case helpviewer::RequestServer::Claim::Listening:
        case helpviewer::RequestServer::Claim::Alone:
            break;
        }
    }

    helpviewer::HelpWindow window(commandLine->helpFile);
    QObject::connect(&server, &helpviewer::RequestServer::requested, &window,
                     &helpviewer::HelpWindow::showRequest);

    // Listening before the first page is shown lets a request that comes
    // while the first complaint is open reach this viewer, not a second one.
    if (!window.showRequest(commandLine->request))
        return 1;
    return QApplication::exec();
}

// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "shell/windowsystem.h"

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace shell {
namespace {

// Qt's handler is a plain function, so what it learns lives here; only the
// constructor of the one QApplication runs with it installed.
QtMessageHandler previousHandler = nullptr;
bool displayUnreachable = false;

bool IsPlatformCategory(const QMessageLogContext& context)
{
    return context.category != nullptr && std::strncmp(context.category, "qt.qpa.", 7) == 0;
}

[[noreturn]] void EndStartUp(const QString& report)
{
    std::fprintf(stderr, "%s\n", report.toLocal8Bit().constData());
    std::fflush(stderr);
    // Inside the QApplication constructor: nothing else may run on the way out.
    std::_Exit(1);
}

void StartUpMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The xcb platform says this just before the start fails; the report
    // below says it in the program's words, and the platform's follow-up
    // warnings add nothing.
    if (type != QtFatalMsg && IsPlatformCategory(context) &&
        (displayUnreachable || message.startsWith(QStringLiteral("could not connect to display")))) {
        displayUnreachable = true;
        return;
    }
    if (type != QtFatalMsg) {
        previousHandler(type, context, message);
        return;
    }
    if (!displayUnreachable)
        EndStartUp(message);
    const QByteArray display = qgetenv("DISPLAY");
    EndStartUp(display.isEmpty()
                   ? QStringLiteral("Cannot open the display: DISPLAY is not set.")
                   : QStringLiteral("Cannot open the display \"%1\".").arg(QString::fromLocal8Bit(display)));
}

}  // namespace

std::unique_ptr<QApplication> CreateApplication(int& argc, char** argv)
{
    previousHandler = qInstallMessageHandler(StartUpMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previousHandler);
    return application;
}

}  // namespace shell

// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Asks for the help file's contents as the main window's Help > Contents
// does, through the application's handler boundary, and writes the error
// report that follows, if any, to standard output.
#include "app/application.h"
#include "mainwindow/helpcontext.h"

#include <cstdio>

int main()
{
    app::Application application(app::Application::Services{
        .reportError = [](const QString& message) {
            std::fputs(app::ErrorReportText(message).toLocal8Bit().constData(), stdout);
        }});
    application.SetHelpFile("/nowhere/kestrune.hlp");
    application.RunHandler([&application] { mainwindow::ShowHelpContents(application, nullptr); });
    return std::fflush(stdout) == 0 ? 0 : 2;
}

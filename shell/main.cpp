// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// The program entry: the application object, then start-up and the message
// loop; a failure that escapes every handler ends the process with code 1.
#include <QApplication>

#include "platform/standardstreams.h"
#include "shell/startup.h"
#include "shell/windowsystem.h"

int main(int argc, char* argv[])
{
    platform::OpenClosedStandardStreams();
    const auto application = shell::CreateApplication(argc, argv);
    return shell::RunGuarded(shell::RunProgram);
}

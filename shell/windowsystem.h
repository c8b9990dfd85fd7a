// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// The application object's connection to the window system. When the window
// system cannot be reached (DISPLAY names no server, or none is set), Qt
// aborts with a message about reinstalling; here that is a start-up failure
// like any other: the reason on standard error and the exit code 1.
#pragma once

#include <QApplication>
#include <memory>

namespace shell {

// Creates the QApplication, or ends the process with code 1 when its window
// system cannot be opened (the display's name in the message) or its
// platform cannot start (the platform's own message).
std::unique_ptr<QApplication> CreateApplication(int& argc, char** argv);

}  // namespace shell

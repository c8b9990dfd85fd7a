// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Handling window messages from outside the message loop, for start-up.
#pragma once

#include <QEventLoop>
#include <cstdint>

namespace shell {

// Handles every message that is waiting and returns. Every handler it runs
// reports its own failure at the application's boundary, so start-up goes on.
void HandleWaitingMessages(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

// Waits until a message arrives or timeout ms have passed, whichever comes
// first, and handles what is then waiting.
void WaitForMessage(std::int64_t timeout,
                    QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

}  // namespace shell

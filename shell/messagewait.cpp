// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "shell/messagewait.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace shell {

void HandleWaitingMessages(QEventLoop::ProcessEventsFlags flags)
{
    QCoreApplication::processEvents(flags);
}

void WaitForMessage(std::int64_t timeout, QEventLoop::ProcessEventsFlags flags)
{
    // Waiting for events cannot time out by itself: a timer of our own ends
    // the wait when no other message comes first.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(static_cast<int>(
        std::clamp<std::int64_t>(timeout, 0, std::numeric_limits<int>::max())));
    HandleWaitingMessages(flags | QEventLoop::WaitForMoreEvents);
}

}  // namespace shell

#include "shell/messagewait.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <limits>

#include "mainwindow/eventboundary.h"

namespace shell {

void HandleWaitingMessages(QEventLoop::ProcessEventsFlags flags)
{
    // Our handlers catch their own failures; this catches what a handler
    // outside our code lets escape, so start-up goes on after the report.
    mainwindow::RunHandler([flags] { QCoreApplication::processEvents(flags); });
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

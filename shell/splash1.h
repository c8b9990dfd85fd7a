// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// The start-up splash window TSplash, and the hold that keeps it on screen
// while window messages go on being handled.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

class QLabel;
class QTextEdit;

namespace app {
class Application;
}

// A millisecond counter that runs up and wraps around at 2^32.
using TickSource = std::function<std::uint32_t()>;

class TSplash : public QWidget {
    Q_OBJECT
public:
    explicit TSplash(app::Application& application, QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* Label1;
    QTextEdit* Memo1;

    // Shows the splash in front and has it painted before returning. On a
    // window system that maps windows asynchronously the window can only be
    // drawn once it is exposed, so this waits for the exposure (at most
    // kExposureWait ms), handling window-system events but no user input.
    void ShowAndPaint();

    // Handles messages until the tick source reads at least count ms after
    // its first reading: each pass reads the counter, handles every waiting
    // message, and returns when count is not greater than the elapsed time
    // (the difference taken modulo 2^32 as a signed 32-bit number). Between
    // passes it waits for the next message or the rest of the hold, whichever
    // comes first, instead of polling. At least one pass runs. Uses no state
    // of the splash, which may be destroyed while the hold runs.
    static void HoldFor(std::int32_t count, const TickSource& ticks);

    static constexpr int kExposureWait = 1000;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormClose(QCloseEvent* event);

    app::Application& application_;
};

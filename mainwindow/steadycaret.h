// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// A line edit paints by laying out its whole text, and a blinking caret has
// it painted twice a second: with millions of characters that is a whole
// core while the window sits idle. A box given this behaviour keeps every
// character but holds its caret still, shown, while it has the focus and
// holds a long text; a short text blinks as usual.
#pragma once

#include <QtGlobal>

class QLineEdit;

namespace mainwindow {

// From this many characters on, a paint costs more than a millisecond.
inline constexpr qsizetype kSteadyCaretLength = 10'000;

void HoldCaretStillWhenLong(QLineEdit* box);

}  // namespace mainwindow

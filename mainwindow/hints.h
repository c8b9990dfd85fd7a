// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Hints: one text per control, "short|long". The short part is the tooltip
// (for the controls whose tooltip is on); the long part is the control's
// status tip, which Qt hands to the window's status line while the pointer is
// on the control or on a part of it without a tip of its own.
#pragma once

#include <QString>

class QWidget;

namespace mainwindow {

// The text before the first "|", or the whole text when it holds none.
QString ShortHint(const QString& hint);
// The text after the first "|", or the whole text when it holds none.
QString LongHint(const QString& hint);

// Gives the control its hint; its tooltip shows the short part only when
// showTooltip is on. The accessible name and description come from the parts.
void SetHint(QWidget* control, const QString& hint, bool showTooltip);

}  // namespace mainwindow

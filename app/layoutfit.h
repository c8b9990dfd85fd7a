// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Fitting the fixed layouts to the face they are shown in: how wide a control
// must be to show its texts whole, and how a row of grown controls keeps to
// its place. The windows place their controls at fixed positions; these grow
// them where the program's face, at the machine's scale, needs more room.
#pragma once

#include <QList>
#include <QStringList>

class QWidget;

namespace app {

// The outer width at which `control` shows each of `texts` whole on one
// line in its own font, with its frame and margins: a label, a line edit, a
// combo box or a push button; `padding` more on either side of the text.
// Never less than the control's present width.
int WidthToShow(const QWidget* control, const QStringList& texts, int padding = 0);

// Lays out controls that share a line, left to right, after each has grown
// to the width it needs (the same count of widths, each at least the
// control's present width). Where they still fit beside each other each
// grows about its own centre; otherwise the row, its gaps kept, is spread
// about its old middle. It stays within [left, right).
void SpreadRow(const QList<QWidget*>& row, const QList<int>& widths, int left, int right);

// Grows a fixed-height control to the line height of its font.
void GrowToLineHeight(QWidget* control);

// Makes a one-line label as wide as its text, centred where it was, within
// [left, right); a text wider than that gets a smaller font, a pixel at a time.
void FitLabelWithin(QWidget* label, int left, int right);

}  // namespace app

// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Colours that stay legible under any palette, light or dark: the contrast
// ratio of two colours by their relative luminance, and a colour moved just
// far enough from its background to reach a floor of contrast.
#pragma once

#include <QColor>

namespace app {

// Relative luminance, 0 (black) to 1 (white), of the sRGB colour.
double Luminance(const QColor& colour);

// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on
// white.
double ContrastRatio(const QColor& a, const QColor& b);

// `colour` itself where it has at least `floor` contrast against
// `background`; otherwise mixed, a step at a time, towards black or white
// (whichever lies further from the background) until it has. A floor above
// what black or white reaches gives that extreme.
QColor WithContrast(const QColor& colour, const QColor& background, double floor);

}  // namespace app

// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "app/contrast.h"

#include <algorithm>
#include <cmath>

namespace app {

// Finds legible colours in three layers: Luminance undoes the sRGB curve and weights the channels,
// ContrastRatio compares two such values, and WithContrast tests candidate mixes against that
// ratio. Alpha plays no part in the measure, and nothing is kept between calls.
double Luminance(const QColor& colour)
{
    auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double first = Luminance(a);
    const double second = Luminance(b);
    // Sorting the two makes the argument order irrelevant, and the 0.05 keeps the divisor above
    // zero for black.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor WithContrast(const QColor& colour, const QColor& background, double floor)
{
    if (ContrastRatio(colour, background) >= floor)
        return colour;
    const QColor extreme = ContrastRatio(Qt::black, background) >= ContrastRatio(Qt::white, background)
                               ? QColor(Qt::black)
                               : QColor(Qt::white);
    const QColor from = colour.toRgb();
    constexpr int kSteps = 32;
    // Step 32 would be the extreme itself, which the last return covers. White on white with a
    // floor of 4.5 stops at step 18, near grey 112.
    for (int step = 1; step < kSteps; ++step) {
        const double t = static_cast<double>(step) / kSteps;
        // Compared as it will be painted, in 8-bit channels.
        const QColor mixed = QColor::fromRgbF(
            static_cast<float>(from.redF() + (extreme.redF() - from.redF()) * t),
            static_cast<float>(from.greenF() + (extreme.greenF() - from.greenF()) * t),
            static_cast<float>(from.blueF() + (extreme.blueF() - from.blueF()) * t));
        const QColor painted(mixed.rgb());
        if (ContrastRatio(painted, background) >= floor)
            return painted;
    }
    return extreme;
}

}  // namespace app

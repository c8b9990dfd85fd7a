// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "app/placement.h"

#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace app {

QPoint CentredOnArea(QSize frame, const QRect& area)
{
    const int left = area.left() + (area.width() - frame.width()) / 2;
    const int top = area.top() + (area.height() - frame.height()) / 2;
    return {std::max(left, area.left()), std::max(top, area.top())};
}

void PlaceCentred(QWidget* window, const QRect& area)
{
    // move() places the frame's top-left corner, so the caption starts on
    // the area whatever the frame's size turns out to be; before the first
    // showing the frame is not known, and the window's own size stands in.
    window->move(CentredOnArea(window->frameGeometry().size(), area));
}

QSize ClientSizeWithin(QSize wanted, QSize frame, const QRect& area)
{
    return wanted.boundedTo(area.size() - frame).expandedTo(QSize(1, 1));
}

QSize FrameExtent(const QWidget* window)
{
    const QSize known = window->frameGeometry().size() - window->size();
    if (known.width() > 0 || known.height() > 0)
        return known;
    // No frame yet: an ordinary caption bar over a thin border all round.
    constexpr int kBorder = 4;
    const int caption = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return {2 * kBorder, caption + 2 * kBorder};
}

}  // namespace app

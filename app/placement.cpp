// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "app/placement.h"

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

}  // namespace app

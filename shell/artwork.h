// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// The pictures embedded in the program: the product picture (240 x 180,
// 256-colour palette) that the splash and the About box show, and the
// application icon MAINICON (32 x 32, 16 colours).
#pragma once

#include <QIcon>
#include <QPixmap>

namespace shell {

// The product picture for a screen of the given device pixel ratio: above 1
// it comes from the picture drawn at twice the size, not an enlarged one.
QPixmap ProductPicture(qreal devicePixelRatio = 1);
// MAINICON at 32 pixels, with the program icon's other sizes around it.
QIcon MainIcon();

}  // namespace shell

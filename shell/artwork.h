// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// The pictures embedded in the program: the product picture (240 x 180,
// 256-colour palette) that the splash and the About box show, and the
// application icon MAINICON (32 x 32, 16 colours).
#pragma once

#include <QIcon>
#include <QPixmap>

namespace shell {

QPixmap ProductPicture();
QIcon MainIcon();

}  // namespace shell

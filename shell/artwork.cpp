// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "shell/artwork.h"

namespace shell {

// Both come from the shell's resources; art/make_art.py draws them.
QPixmap ProductPicture() { return QPixmap(QStringLiteral(":/shell/product.bmp")); }

QIcon MainIcon() { return QIcon(QStringLiteral(":/shell/MAINICON.png")); }

}  // namespace shell

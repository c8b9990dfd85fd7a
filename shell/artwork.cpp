// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "shell/artwork.h"

#include "app/programicon.h"

namespace shell {

// Both come from the shell's resources; art/make_art.py draws them.
QPixmap ProductPicture(qreal devicePixelRatio)
{
    if (devicePixelRatio <= 1)
        return QPixmap(QStringLiteral(":/shell/product.bmp"));
    QPixmap dense(QStringLiteral(":/shell/product@2x.bmp"));
    dense.setDevicePixelRatio(2);
    return dense;
}

QIcon MainIcon() { return app::ProgramIcon(QStringLiteral(":/shell/MAINICON.png")); }

}  // namespace shell

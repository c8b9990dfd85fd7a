// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "app/programicon.h"

namespace app {

// Builds the window icon from one image per listed size. ProgramIcon walks this list, so a size
// added here needs its own PNG under :/app/icons.
const QList<int>& ProgramIconSizes()
{
    static const QList<int> sizes = {16, 22, 24, 32, 36, 48, 64, 72, 96, 128, 192, 256};
    return sizes;
}

QIcon ProgramIcon(const QString& at32)
{
    QIcon icon;
    for (const int size : ProgramIconSizes()) {
        // Only the 32-pixel entry can be replaced, and an empty name keeps the built-in image.
        const QString file = size == 32 && !at32.isEmpty()
                                 ? at32
                                 : QStringLiteral(":/app/icons/%1.png").arg(size);
        icon.addFile(file, QSize(size, size));
    }
    return icon;
}

}  // namespace app

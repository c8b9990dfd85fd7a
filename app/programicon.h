// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// The program's icon for its windows, at every size of the desktop's icon
// theme from 16 to 256 pixels, so that a panel at any scale shows it sharp.
#pragma once

#include <QIcon>
#include <QList>
#include <QString>

namespace app {

// The sizes the icon holds, smallest first.
const QList<int>& ProgramIconSizes();

// The icon, rendered from the desktop icon's drawing at each size; where
// `at32` names an image, that one stands for the 32-pixel size.
QIcon ProgramIcon(const QString& at32 = {});

}  // namespace app

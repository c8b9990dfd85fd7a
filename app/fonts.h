// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// The program's face: one sans-serif family picked from those installed, the
// same for every window, so that the look does not depend on which other
// fonts a machine happens to have.
#pragma once

#include <QFont>
#include <QString>

namespace app {

// The first installed family of a fixed list; DejaVu Sans, which every Debian
// system has, comes first.
QString ProgramFamily();

QFont PixelFont(int pixels, bool bold = false, bool italic = false);

// Gives the application font (message boxes, the help viewer) the program's
// face at the system's size. Call once the application object exists.
void UseProgramFace();

}  // namespace app

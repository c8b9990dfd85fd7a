// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Asks for the contents of a help file through the help call and exits 0 when
// the call reports the viewer started, 1 when it reports a failure. Run from
// copies in folders where the test puts a viewer of its choosing beside it.
#include "platform/winhelp.h"

int main()
{
    return platform::WinHelpA(0, "/nowhere/kestrune.hlp", platform::kHelpContents, 0) ? 0 : 1;
}

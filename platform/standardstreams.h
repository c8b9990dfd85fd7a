// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Standard input, output and error that are closed when the program starts
// would go to the next files it opens: its display connection, a socket, a
// help file. Called first thing in main, this opens /dev/null in their place.
#pragma once

namespace platform {

// Which of the three were closed when the program started.
struct ClosedStreams {
    bool input = false;
    bool output = false;
    bool error = false;
};

ClosedStreams OpenClosedStandardStreams();

}  // namespace platform

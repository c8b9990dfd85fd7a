// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Our stand-in for the platform's context-help call. The program names a help
// file and asks for a topic by number or for the contents; the request goes
// to the help viewer program, which runs in its own process, and the call
// returns at once. The viewer reports a missing file or topic itself.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

inline constexpr std::uint32_t kHelpTopic = 1;     // data: the topic number
inline constexpr std::uint32_t kHelpContents = 3;  // data: 0

// owner: the native id of the asking window (0 when none). Returns whether
// the viewer was started: false when no help file is named, for an unknown
// command, and when the viewer program cannot be run (missing, not
// executable, or no program at all). The window reports a false result to
// the user; what the viewer finds later (a missing help file or topic) it
// reports itself.
bool WinHelpA(std::uintptr_t owner, const char* helpFile, std::uint32_t command,
              std::uintptr_t data);

// The viewer program that WinHelpA starts: kestrune-help in the folder of the
// running program file; empty when that folder cannot be found.
std::string HelpViewerPath();

}  // namespace platform

// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// The running program's own file, which its help file, its help viewer and
// its version resource are found from.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The full path of the running program's file as the kernel gives it: raw
// bytes, which need not be valid in any encoding. Nothing when it cannot be
// read (no /proc, or a path the kernel cannot give whole); never a partial
// or relative path.
std::optional<std::string> ProgramFilePath();

}  // namespace platform

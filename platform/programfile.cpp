// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "platform/programfile.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::optional<std::string> ProgramFilePath()
{
    // read_symlink grows its buffer until the link fits, and fails rather
    // than cutting a path short.
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !path.is_absolute())
        return std::nullopt;
    return path.native();
}

}  // namespace platform

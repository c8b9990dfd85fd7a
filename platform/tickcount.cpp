// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "platform/tickcount.h"

#include <chrono>

namespace platform {

std::uint32_t GetTickCount()
{
    const auto sinceStart = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // Conversion to an unsigned type keeps the value modulo 2^32.
    return static_cast<std::uint32_t>(sinceStart.count());
}

}  // namespace platform

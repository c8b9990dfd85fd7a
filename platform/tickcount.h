// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Our stand-in for the platform's millisecond tick counter.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds on the monotonic clock, kept to the low 32 bits, so the count
// wraps to 0 every 2^32 ms (about 49.7 days). Take differences modulo 2^32.
std::uint32_t GetTickCount();

}  // namespace platform

// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "platform/tickcount.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// The distance from `from` to `to` on the wrapping 32-bit counter.
std::uint32_t Elapsed(std::uint32_t from, std::uint32_t to)
{
    return to - from;  // modulo 2^32
}

TEST(TickCount, CountsMillisecondsForward)
{
    const std::uint32_t first = platform::GetTickCount();
    const std::uint32_t second = platform::GetTickCount();
    EXPECT_LT(Elapsed(first, second), 1u << 31) << "the counter went backwards";

    // The unit is the millisecond: a 50 ms sleep shows as at least 50 ticks,
    // and nowhere near the 50000 of a microsecond counter.
    const std::uint32_t before = platform::GetTickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::uint32_t after = platform::GetTickCount();
    EXPECT_GE(Elapsed(before, after), 50u);
    EXPECT_LT(Elapsed(before, after), 10000u);
}

}  // namespace

// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "cli/partscheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <ostream>
#include <vector>

namespace {

struct SchedulerRun {
    std::size_t partCount;
    unsigned jobs;
    std::size_t ahead;
    // deliver returns false for this part; partCount: never.
    std::size_t refuseAt;
};

void PrintTo(const SchedulerRun& run, std::ostream* out)
{
    *out << run.partCount << " parts, " << run.jobs << " jobs, " << run.ahead << " ahead, refused at " << run.refuseAt;
}

class PartScheduler : public ::testing::TestWithParam<SchedulerRun> {};

TEST_P(PartScheduler, DeliversInOrderWithinTheBoundAndStopsWhenRefused)
{
    const SchedulerRun run = GetParam();
    std::mutex mutex;
    std::vector<int> converted(run.partCount, 0);
    std::size_t highestStarted = 0;
    std::atomic<std::size_t> delivered{0};
    std::vector<std::size_t> order;
    bool boundHeld = true;

    const bool all = cli::ConvertPartsInOrder(
        run.partCount, run.jobs, run.ahead,
        [&](std::size_t part) {
            std::lock_guard lock(mutex);
            boundHeld = boundHeld && part < delivered + run.ahead;
            highestStarted = std::max(highestStarted, part);
            ++converted[part];
        },
        [&](std::size_t part) {
            {
                std::lock_guard lock(mutex);
                EXPECT_EQ(converted[part], 1) << "part " << part << " delivered before it was converted";
            }
            order.push_back(part);
            if (part == run.refuseAt)
                return false;
            delivered = part + 1;
            return true;
        });

    const std::size_t expectedDelivered = std::min(run.partCount, run.refuseAt + 1);
    EXPECT_EQ(all, run.refuseAt >= run.partCount);
    ASSERT_EQ(order.size(), expectedDelivered);
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_TRUE(boundHeld);
    for (int times : converted)
        EXPECT_LE(times, 1);
    if (run.refuseAt < run.partCount) {
        EXPECT_LT(highestStarted, run.refuseAt + run.ahead);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, PartScheduler,
                         ::testing::Values(SchedulerRun{0, 4, 8, 0}, SchedulerRun{1, 1, 2, 1}, SchedulerRun{50, 1, 2, 50}, SchedulerRun{50, 8, 16, 50},
                                           SchedulerRun{200, 3, 1, 200}, SchedulerRun{50, 4, 8, 3}, SchedulerRun{50, 8, 2, 0}));

}  // namespace

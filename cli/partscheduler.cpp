// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "cli/partscheduler.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace cli {

bool ConvertPartsInOrder(std::size_t partCount, unsigned jobs, std::size_t ahead,
                         const std::function<void(std::size_t part)>& convert,
                         const std::function<bool(std::size_t part)>& deliver)
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<bool> converted(partCount, false);
    std::size_t nextPart = 0;
    std::size_t delivered = 0;
    bool stopping = false;

    const auto work = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return stopping || nextPart >= partCount || nextPart < delivered + ahead; });
            if (stopping || nextPart >= partCount)
                return;
            const std::size_t part = nextPart++;
            lock.unlock();
            convert(part);
            lock.lock();
            converted[part] = true;
            changed.notify_all();
        }
    };
    std::vector<std::jthread> workers;
    for (unsigned i = 0; i < jobs; ++i)
        workers.emplace_back(work);
    const auto stopWorkers = [&] {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        workers.clear();  // joins
    };

    for (std::size_t part = 0; part < partCount; ++part) {
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return converted[part]; });
        }
        if (!deliver(part)) {
            stopWorkers();
            return false;
        }
        {
            std::lock_guard lock(mutex);
            delivered = part + 1;
        }
        changed.notify_all();
    }
    stopWorkers();
    return true;
}

}  // namespace cli

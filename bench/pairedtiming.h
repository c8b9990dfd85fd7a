// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Times our routine and a reference in the same benchmark, pass by pass in
// alternating order, and reports both per-item times and their ratio; the
// counters carry the reference's name.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace bench {

// referenceName names the reference in the counters: <name>_ns_per_item and
// ratio_to_<name>.
template <typename Ours, typename Reference>
void RunPaired(benchmark::State& state, std::size_t itemsPerPass, Ours ours, Reference reference,
               const std::string& referenceName = "chrono")
{
    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double> oursTotal{0};
    std::chrono::duration<double> referenceTotal{0};
    bool oursFirst = true;
    for (auto _ : state) {
        std::chrono::duration<double> oursPass{0};
        std::chrono::duration<double> referencePass{0};
        for (int half = 0; half < 2; ++half) {
            const bool runOurs = (half == 0) == oursFirst;
            const auto begin = Clock::now();
            if (runOurs)
                ours();
            else
                reference();
            (runOurs ? oursPass : referencePass) = Clock::now() - begin;
        }
        oursFirst = !oursFirst;
        oursTotal += oursPass;
        referenceTotal += referencePass;
        state.SetIterationTime(oursPass.count());
    }
    const double items = static_cast<double>(state.iterations()) * static_cast<double>(itemsPerPass);
    state.SetItemsProcessed(static_cast<std::int64_t>(items));
    state.counters["ns_per_item"] = oursTotal.count() * 1e9 / items;
    state.counters[referenceName + "_ns_per_item"] = referenceTotal.count() * 1e9 / items;
    state.counters["ratio_to_" + referenceName] = oursTotal.count() / referenceTotal.count();
}

}  // namespace bench

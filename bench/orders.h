// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Generated order lists for the batch benchmarks and for measuring the tool
// from the shell (generate_orders): pass-through columns, every unit, whole
// and fractional durations, a quoted field now and then, and a duration that
// is not a number in every hundred rows. Deterministic for a given count.
#pragma once

#include <cstdio>
#include <random>
#include <string>

namespace bench {

enum class OrderRows {
    kVaried,      // the mix above
    kOrdinary,    // every duration a number, no quoted field
    kNotANumber,  // every duration "soon", no quoted field
    // The same whole durations and starts, in days or in working days.
    kWholeDays,
    kWholeWorkingDays,
};

enum class OrderForm {
    kDefault,   // commas, YYYY-MM-DD, a decimal point
    kEuropean,  // the same rows with semicolons, DD.MM.YYYY and decimal commas
};

// Calls sink(text) with the CSV a piece at a time, so that ten million rows
// need not be held at once.
template <typename Sink>
void GenerateOrders(long long rows, OrderRows kind, OrderForm form, Sink&& sink)
{
    const bool european = form == OrderForm::kEuropean;
    const char separator = european ? ';' : ',';
    std::mt19937 random(42);
    std::uniform_int_distribution<int> year(1990, 2040);
    std::uniform_int_distribution<int> month(1, 12);
    std::uniform_int_distribution<int> day(1, 28);
    std::uniform_int_distribution<int> amount(-50, 400);
    const char* const kUnits[] = {"days", "weeks", "months", "years", "Days", "WEEKS"};
    std::string csv = european ? "order;customer;start;duration;unit\n" : "order,customer,start,duration,unit\n";
    char start[16];
    for (long long i = 0; i < rows; ++i) {
        const int y = year(random);
        const int m = month(random);
        const int d = day(random);
        if (european)
            std::snprintf(start, sizeof start, "%02d.%02d.%04d", d, m, y);
        else
            std::snprintf(start, sizeof start, "%04d-%02d-%02d", y, m, d);
        csv += std::to_string(100000 + i);
        if (kind == OrderRows::kVaried && i % 10 == 0)
            csv += european ? ";\"Smith; Jones & Co\";" : ",\"Smith, Jones & Co\",";
        else
            csv += european ? ";ACME Ltd;" : ",ACME Ltd,";
        csv += start;
        csv += separator;
        const bool notANumber = kind == OrderRows::kNotANumber || (kind == OrderRows::kVaried && i % 100 == 0);
        csv += notANumber ? "soon" : std::to_string(amount(random));
        const bool whole = kind == OrderRows::kWholeDays || kind == OrderRows::kWholeWorkingDays;
        if (!notANumber && !whole && i % 3 == 0)
            csv += european ? ",5" : ".5";
        csv += separator;
        csv += kind == OrderRows::kWholeDays          ? "days"
               : kind == OrderRows::kWholeWorkingDays ? "workdays"
                                                      : kUnits[i % 6];
        csv += '\n';
        if (csv.size() >= 1 << 20) {
            sink(csv);
            csv.clear();
        }
    }
    sink(csv);
}

template <typename Sink>
void GenerateOrders(long long rows, OrderRows kind, Sink&& sink)
{
    GenerateOrders(rows, kind, OrderForm::kDefault, sink);
}

inline std::string GenerateOrders(long long rows, OrderRows kind, OrderForm form = OrderForm::kDefault)
{
    std::string csv;
    GenerateOrders(rows, kind, form, [&](const std::string& piece) { csv += piece; });
    return csv;
}

}  // namespace bench

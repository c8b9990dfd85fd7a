// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Writes a generated order list (bench/orders.h) to standard output, for
// measuring kestrune-calc from the shell:
//   generate_orders ROWS [varied|ordinary|not-a-number] [european] > orders.csv
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "orders.h"

// Turns the arguments into a row count, kind and form, then streams each generated piece to
// standard output. Bad arguments exit with 64 before any row is generated, a failed write with 74.
int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4 || (argc == 4 && std::string_view(argv[3]) != "european")) {
        std::fprintf(stderr, "usage: generate_orders ROWS [varied|ordinary|not-a-number] [european]\n");
        return 64;
    }
    const long long rows = std::atoll(argv[1]);
    const std::string_view kindName = argc >= 3 ? argv[2] : "varied";
    // The form is the third argument, so asking for it means spelling out the kind too, even
    // varied.
    const bench::OrderForm form = argc == 4 ? bench::OrderForm::kEuropean : bench::OrderForm::kDefault;
    bench::OrderRows kind = bench::OrderRows::kVaried;
    if (kindName == "ordinary")
        kind = bench::OrderRows::kOrdinary;
    else if (kindName == "not-a-number")
        kind = bench::OrderRows::kNotANumber;
    else if (kindName != "varied") {
        // argv[2] exists here, since a missing kind defaults to varied.
        std::fprintf(stderr, "generate_orders: unknown kind %s\n", argv[2]);
        return 64;
    }
    bool written = true;
    bench::GenerateOrders(rows, kind, form, [&](const std::string& piece) {
        // After one short write the && skips later pieces, so none follows a gap.
        written = written && std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size();
    });
    // Buffered output may fail only when flushed, so the flush decides the exit code too.
    return written && std::fflush(stdout) == 0 ? 0 : 74;
}

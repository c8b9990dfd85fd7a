// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
//
// The SQLite extension kestrune: kestrune_delivery(start, duration, unit)
// gives the delivery date as YYYY-MM-DD text, kestrune_delivery_text the
// calculator's date text, kestrune_delivery_status kestrune-calc's status
// word. The start is YYYY-MM-DD text; the duration text, an integer or a
// real; the unit text. A row without a delivery date gives NULL, and so does
// a NULL argument. Load it with `.load PATH/kestrune` or load_extension().
#include <sqlite3ext.h>

#include <string_view>

#include "cli/enginerow.h"

SQLITE_EXTENSION_INIT1

namespace {

std::string_view TextOf(sqlite3_value* value)
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return {bytes ? bytes : "", static_cast<std::size_t>(sqlite3_value_bytes(value))};
}

// The row's outcome, or none when an argument is NULL.
std::optional<cli::RowOutcome> Evaluate(sqlite3_value** argv)
{
    for (int i = 0; i < 3; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return std::nullopt;
    }
    // A real is read from its shortest exact text: SQLite's own text of it
    // keeps only 15 digits.
    if (sqlite3_value_type(argv[1]) == SQLITE_FLOAT) {
        const cli::NumberDurationText duration(sqlite3_value_double(argv[1]));
        return cli::EvaluateEngineRow(TextOf(argv[0]), duration.view(), TextOf(argv[2]));
    }
    return cli::EvaluateEngineRow(TextOf(argv[0]), TextOf(argv[1]), TextOf(argv[2]));
}

void ResultText(sqlite3_context* context, std::string_view text)
{
    sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void Delivery(sqlite3_context* context, int, sqlite3_value** argv)
{
    const std::optional<cli::RowOutcome> outcome = Evaluate(argv);
    if (!outcome || !cli::DeliveryDateOf(*outcome))
        return sqlite3_result_null(context);
    ResultText(context, cli::IsoDeliveryDate(*outcome).view());
}

void DeliveryText(sqlite3_context* context, int, sqlite3_value** argv)
{
    const std::optional<cli::RowOutcome> outcome = Evaluate(argv);
    if (!outcome || !outcome->hasText())
        return sqlite3_result_null(context);
    ResultText(context, outcome->text().view());
}

void DeliveryStatus(sqlite3_context* context, int, sqlite3_value** argv)
{
    const std::optional<cli::RowOutcome> outcome = Evaluate(argv);
    if (!outcome)
        return sqlite3_result_null(context);
    ResultText(context, cli::StatusName(outcome->status));
}

}  // namespace

// The entry point SQLite derives from the file name kestrune.so.
extern "C" __attribute__((visibility("default"))) int sqlite3_kestrune_init(sqlite3* db, char**,
                                                                            const sqlite3_api_routines* api)
{
    SQLITE_EXTENSION_INIT2(api);
    constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    using Function = void (*)(sqlite3_context*, int, sqlite3_value**);
    const std::pair<const char*, Function> functions[] = {
        {"kestrune_delivery", Delivery},
        {"kestrune_delivery_text", DeliveryText},
        {"kestrune_delivery_status", DeliveryStatus},
    };
    for (const auto& [name, function] : functions) {
        const int rc = sqlite3_create_function_v2(db, name, 3, kFlags, nullptr, function, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

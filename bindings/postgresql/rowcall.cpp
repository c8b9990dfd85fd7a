// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "bindings/postgresql/rowcall.h"

#include <algorithm>
#include <cstring>

#include "cli/enginerow.h"

static_assert(datelogic::DateText::kCapacity <= sizeof(KestruneRow::text));

extern "C" void kestrune_evaluate_row(int32_t start, const char* duration, size_t durationLength, const char* unit,
                                      size_t unitLength, KestruneRow* row)
{
    const cli::RowOutcome outcome = cli::EvaluateEngineRow(cli::DayNumberStart{start, cli::kPostgresEpochOffset},
                                                           {duration, durationLength}, {unit, unitLength});
    const std::string_view status = cli::StatusName(outcome.status);
    row->status = status.data();
    row->status_length = status.size();
    const std::optional<std::int64_t> date = cli::DeliveryDayNumberOf(outcome, cli::kPostgresEpochOffset);
    row->has_date = date.has_value();
    // Days of the years 1 to 9999 after 2000 fit 32 bits.
    row->date = static_cast<int32_t>(date.value_or(0));
    const datelogic::DateText text = outcome.text();
    row->text_length = text.view().size();
    std::copy(text.view().begin(), text.view().end(), row->text);
}

extern "C" size_t kestrune_double_duration_text(double value, char* out)
{
    const cli::NumberDurationText text(value);
    std::memcpy(out, text.view().data(), text.view().size());
    return text.view().size();
}

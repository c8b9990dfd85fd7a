/*
 * SPDX-FileCopyrightText: 2026 Tervanis Inc.
 * SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
 *
 * The extension's one call into the date logic, in C, since the server's
 * headers are C: one row in the server's own terms (a date as days after
 * 1 January 2000, texts as bytes with a length), kestrune-calc's answer out.
 */
#ifndef KESTRUNE_ROWCALL_H
#define KESTRUNE_ROWCALL_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KestruneRow {
    /* The status word, as kestrune-calc writes it; not NUL-terminated. */
    const char *status;
    size_t status_length;
    /* The delivery date, days after 1 January 2000, when there is one. */
    bool has_date;
    int32_t date;
    /* The delivery date text; text_length 0 when there is none. */
    size_t text_length;
    char text[32];
} KestruneRow;

/* Any date the server holds is taken, infinities included: one outside the
 * years 1 to 9999 is an invalid start. */
void kestrune_evaluate_row(int32_t start, const char *duration, size_t duration_length, const char *unit,
                           size_t unit_length, KestruneRow *row);

/* The text a double duration is read as; out has room for 32 characters.
 * Returns the length. */
size_t kestrune_double_duration_text(double value, char *out);

#ifdef __cplusplus
}
#endif

#endif

/*
 * SPDX-FileCopyrightText: 2026 Tervanis Inc.
 * SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
 *
 * The PostgreSQL extension kestrune: kestrune_delivery, kestrune_delivery_text
 * and kestrune_delivery_status, each with the duration as text, numeric or
 * double precision. A row without a delivery date gives NULL, never an error,
 * so one odd row does not abort a query over millions; the SQL declarations
 * (kestrune--1.0.sql) make every function STRICT, so NULL in gives NULL out.
 */
#include "postgres.h"

#include "fmgr.h"
#include "utils/builtins.h"
#include "utils/date.h"

#include "rowcall.h"

PG_MODULE_MAGIC;

typedef enum DurationType
{
	DURATION_TEXT,
	DURATION_NUMERIC,
	DURATION_DOUBLE
} DurationType;

static void
evaluate(FunctionCallInfo fcinfo, DurationType type, KestruneRow *row)
{
	text	   *unit = PG_GETARG_TEXT_PP(2);
	char		number[32];
	const char *duration = number;
	size_t		length = 0;

	switch (type)
	{
		case DURATION_TEXT:
			{
				text	   *typed = PG_GETARG_TEXT_PP(1);

				duration = VARDATA_ANY(typed);
				length = VARSIZE_ANY_EXHDR(typed);
				break;
			}
		case DURATION_NUMERIC:
			/* The number's own text, as psql shows it ("1.50", "NaN"). */
			duration = DatumGetCString(DirectFunctionCall1(numeric_out, PG_GETARG_DATUM(1)));
			length = strlen(duration);
			break;
		case DURATION_DOUBLE:
			length = kestrune_double_duration_text(PG_GETARG_FLOAT8(1), number);
			break;
	}
	kestrune_evaluate_row(PG_GETARG_DATEADT(0), duration, length, VARDATA_ANY(unit), VARSIZE_ANY_EXHDR(unit), row);
}

static Datum
delivery_date(FunctionCallInfo fcinfo, DurationType type)
{
	KestruneRow row;

	evaluate(fcinfo, type, &row);
	if (!row.has_date)
		PG_RETURN_NULL();
	PG_RETURN_DATEADT(row.date);
}

static Datum
delivery_text(FunctionCallInfo fcinfo, DurationType type)
{
	KestruneRow row;

	evaluate(fcinfo, type, &row);
	if (row.text_length == 0)
		PG_RETURN_NULL();
	PG_RETURN_TEXT_P(cstring_to_text_with_len(row.text, (int) row.text_length));
}

static Datum
delivery_status(FunctionCallInfo fcinfo, DurationType type)
{
	KestruneRow row;

	evaluate(fcinfo, type, &row);
	PG_RETURN_TEXT_P(cstring_to_text_with_len(row.status, (int) row.status_length));
}

/* One SQL-callable function: an answer for one type of duration. */
#define KESTRUNE_FUNCTION(name, answer, type) \
	PG_FUNCTION_INFO_V1(name); \
	Datum \
	name(PG_FUNCTION_ARGS) \
	{ \
		return answer(fcinfo, type); \
	}

KESTRUNE_FUNCTION(kestrune_delivery_by_text, delivery_date, DURATION_TEXT)
KESTRUNE_FUNCTION(kestrune_delivery_by_numeric, delivery_date, DURATION_NUMERIC)
KESTRUNE_FUNCTION(kestrune_delivery_by_double, delivery_date, DURATION_DOUBLE)
KESTRUNE_FUNCTION(kestrune_delivery_text_by_text, delivery_text, DURATION_TEXT)
KESTRUNE_FUNCTION(kestrune_delivery_text_by_numeric, delivery_text, DURATION_NUMERIC)
KESTRUNE_FUNCTION(kestrune_delivery_text_by_double, delivery_text, DURATION_DOUBLE)
KESTRUNE_FUNCTION(kestrune_delivery_status_by_text, delivery_status, DURATION_TEXT)
KESTRUNE_FUNCTION(kestrune_delivery_status_by_numeric, delivery_status, DURATION_NUMERIC)
KESTRUNE_FUNCTION(kestrune_delivery_status_by_double, delivery_status, DURATION_DOUBLE)

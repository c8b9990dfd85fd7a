-- SPDX-FileCopyrightText: 2026 Tervanis Inc.
-- SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
--
-- The delivery date of a start and a duration in a unit (days, weeks, months,
-- years, d, w, m, y in any letter case, or none), as kestrune-calc gives it.
-- A row without a delivery date gives NULL; NULL in gives NULL out.

\echo Use "CREATE EXTENSION kestrune" to load this file. \quit

CREATE FUNCTION kestrune_delivery(start date, duration text, unit text) RETURNS date
    AS 'MODULE_PATHNAME', 'kestrune_delivery_by_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION kestrune_delivery(start date, duration numeric, unit text) RETURNS date
    AS 'MODULE_PATHNAME', 'kestrune_delivery_by_numeric' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION kestrune_delivery(start date, duration double precision, unit text) RETURNS date
    AS 'MODULE_PATHNAME', 'kestrune_delivery_by_double' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION kestrune_delivery_text(start date, duration text, unit text) RETURNS text
    AS 'MODULE_PATHNAME', 'kestrune_delivery_text_by_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION kestrune_delivery_text(start date, duration numeric, unit text) RETURNS text
    AS 'MODULE_PATHNAME', 'kestrune_delivery_text_by_numeric' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION kestrune_delivery_text(start date, duration double precision, unit text) RETURNS text
    AS 'MODULE_PATHNAME', 'kestrune_delivery_text_by_double' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION kestrune_delivery_status(start date, duration text, unit text) RETURNS text
    AS 'MODULE_PATHNAME', 'kestrune_delivery_status_by_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION kestrune_delivery_status(start date, duration numeric, unit text) RETURNS text
    AS 'MODULE_PATHNAME', 'kestrune_delivery_status_by_numeric' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION kestrune_delivery_status(start date, duration double precision, unit text) RETURNS text
    AS 'MODULE_PATHNAME', 'kestrune_delivery_status_by_double' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

COMMENT ON FUNCTION kestrune_delivery(date, text, text) IS
    'The delivery date, or NULL when the row has none';
COMMENT ON FUNCTION kestrune_delivery_text(date, text, text) IS
    'The delivery date as the calculator writes it ("April 5, 2024"), or NULL';
COMMENT ON FUNCTION kestrune_delivery_status(date, text, text) IS
    'The status word of the row as kestrune-calc reports it (ok, empty, overflow, range, invalid)';

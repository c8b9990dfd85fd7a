// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Text to number conversions with exactly the grammar the calculator accepts.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "datelogic/calendar.h"

namespace datelogic {

// A duration text: blanks (spaces only), an optional sign, digits with an
// optional decimal separator, an optional exponent whose digits are taken only
// while it is below 500, blanks. Any other text, or a value beyond the
// extended range, fails with EConvertError. Values too small become zero.
Extended TextToExtended(std::string_view text, char decimalSeparator);

// Rounds to double; a magnitude beyond the double range raises
// EFloatingOverflow instead of becoming infinity.
double RoundToDouble(Extended value);

// The same two without an exception, for callers that meet failing texts as
// often as good ones: none where the throwing form would fail.
std::optional<Extended> TryTextToExtended(std::string_view text, char decimalSeparator);
std::optional<double> TryRoundToDouble(Extended value);

// TextToExtended followed by RoundToDouble: the duration conversion with its
// two failure kinds, the conversion failure the calculation absorbs and the
// overflow it passes on. The delivery calculation calls the Try forms; the
// tests and the duration fuzzer check the grammar and both failures through
// this one, and the benchmarks time it.
double StrToFloat(std::string_view text, char decimalSeparator);

// Blanks, an optional sign, one to nine digits, blanks: a text the general
// conversion reads as exactly this whole number, whatever the separator.
// None for any other text, which the general conversion decides.
std::optional<std::int64_t> PlainWholeNumber(std::string_view text);

// A signed 32-bit integer: spaces, then an optional sign and decimal digits,
// or, unsigned, "$", "x", "X", "0x" or "0X" and at most eight significant hex
// digits taken as two's-complement bits; then the end. Otherwise
// EConvertError "'<text>' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);

}  // namespace datelogic

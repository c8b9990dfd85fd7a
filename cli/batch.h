// The batch form: reads CSV whose header names the columns start, duration and
// unit (any order, any letter case), and writes every row back with the
// columns delivery and status appended. One output row per input row, in
// order, written as the input is read, so memory stays bounded by the longest
// row rather than the file.
//
// A row whose field count differs from the header's is passed through with
// status invalid and an empty delivery; a short row is padded with empty
// fields to the header's width first, so delivery and status stay in their
// columns. A blank line is such a row (one empty field).
//
// Fields are bytes: a NUL byte, invalid UTF-8 or any other byte passes
// through to the output unchanged. Such a duration is not a number (status
// empty), such a start or unit is not one (status invalid).
//
// A field longer than kMaxFieldBytes, or a row whose fields come to more than
// kMaxRowBytes (each separator counted as one byte), stops the run as
// malformed input with "field too long" or "row too long" and the line the
// row begins on, so that memory stays bounded whatever the input.
#pragma once

#include <cstddef>
#include <iosfwd>

namespace cli {

inline constexpr std::size_t kMaxFieldBytes = std::size_t{1} << 20;
inline constexpr std::size_t kMaxRowBytes = std::size_t{4} << 20;

// Returns the exit code: kExitOk once every row is written, kExitBadData for
// malformed CSV or a missing column (rows before the fault are already out),
// kExitIoError when reading or writing fails. Messages go to err.
int RunBatch(std::istream& in, std::ostream& out, std::ostream& err, char decimalSeparator);

}  // namespace cli

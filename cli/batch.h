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
#pragma once

#include <iosfwd>

namespace cli {

// Returns the exit code: kExitOk once every row is written, kExitBadData for
// malformed CSV or a missing column (rows before the fault are already out),
// kExitIoError when reading or writing fails. Messages go to err.
int RunBatch(std::istream& in, std::ostream& out, std::ostream& err, char decimalSeparator);

}  // namespace cli

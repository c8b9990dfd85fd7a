// kestrune-calc: the delivery calculation from the command line.
//
//   kestrune-calc [--decimal-separator C] START DURATION UNIT
//   kestrune-calc [--decimal-separator C] --batch [FILE]
//
// The whole tool lives here, on streams, so tests run it in memory; the
// executable only supplies the process's streams and the locale's separator.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace cli {

// args are the command-line arguments after the program name. The locale's
// decimal separator is used unless --decimal-separator names another.
// Returns the exit code (cli/exitcodes.h).
int RunCalcTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                char localeDecimalSeparator);

}  // namespace cli

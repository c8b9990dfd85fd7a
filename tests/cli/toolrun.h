// Runs kestrune-calc in memory and captures what it writes.
#pragma once

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/calctool.h"

namespace cli::testing {

struct ToolRun {
    int exitCode;
    std::string out;
    std::string err;
};

inline ToolRun RunTool(const std::vector<std::string>& args, const std::string& input = {},
                       char localeSeparator = '.')
{
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int exitCode = RunCalcTool(args, in, out, err, localeSeparator);
    return {exitCode, out.str(), err.str()};
}

// An output that refuses every byte, as a full disk does.
class RefusingBuffer : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

}  // namespace cli::testing

#include <iostream>
#include <string>
#include <vector>

#include "cli/calctool.h"
#include "platform/locale.h"
#include "platform/standardstreams.h"

int main(int argc, char** argv)
{
    platform::OpenClosedStandardStreams();
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const cli::ToolEnvironment environment{0, 1, platform::LocaleDecimalSeparator(), datelogic::LocalToday()};
    return cli::RunCalcTool(args, environment, std::cout, std::cerr);
}

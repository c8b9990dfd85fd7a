// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include <iostream>
#include <string>
#include <vector>

#include "cli/calctool.h"
#include "cli/exitcodes.h"
#include "cli/messages.h"
#include "platform/locale.h"
#include "platform/standardstreams.h"

int main(int argc, char** argv)
{
    // Every form writes its answer to standard output: without one the answer
    // would be lost while the exit code said it was given.
    if (platform::OpenClosedStandardStreams().output) {
        std::cerr << cli::kToolName << ": cannot write the output: standard output is closed\n";
        return cli::kExitIoError;
    }
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const cli::ToolEnvironment environment{0, 1, platform::LocaleDecimalSeparator(), datelogic::LocalToday()};
    return cli::RunCalcTool(args, environment, std::cout, std::cerr);
}

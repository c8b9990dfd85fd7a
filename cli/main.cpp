#include <iostream>
#include <string>
#include <vector>

#include "cli/calctool.h"
#include "cli/exitcodes.h"
#include "cli/messages.h"
#include "cli/outputfile.h"
#include "platform/locale.h"
#include "platform/standardstreams.h"

int main(int argc, char** argv)
{
    const platform::ClosedStreams closed = platform::OpenClosedStandardStreams();
    // Every form writes its answer to standard output: without one the answer
    // would be lost while the exit code said it was given.
    if (closed.output) {
        std::cerr << cli::kToolName << ": cannot write the output: standard output is closed\n";
        return cli::kExitIoError;
    }
    std::ios::sync_with_stdio(false);
    // Written through our own buffer, so that a failed write keeps its reason.
    cli::DescriptorBuffer outputBuffer(1);
    std::ostream out(&outputBuffer);
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const cli::ToolEnvironment environment{0, 1, platform::LocaleDecimalSeparator(), datelogic::LocalToday(),
                                           closed.input};
    return cli::RunCalcTool(args, environment, out, std::cerr);
}

#include "platform/winhelp.h"

#include "platform/programfile.h"

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr const char* kViewerFileName = "kestrune-help";

// The viewer lies in the folder of the running program file.
std::string viewerPath()
{
    const std::optional<std::string> program = ProgramFilePath();
    if (!program)
        return {};
    return program->substr(0, program->rfind('/') + 1) + kViewerFileName;
}

// The viewer's own command line; "--" keeps a file name that starts with "-"
// from being read as an option.
std::vector<std::string> viewerArguments(const std::string& viewer, const char* helpFile,
                                         std::uint32_t command, std::uintptr_t data)
{
    if (command == kHelpTopic)
        return {viewer, "--topic", std::to_string(data), "--", helpFile};
    if (command == kHelpContents)
        return {viewer, "--contents", "--", helpFile};
    return {};
}

// Runs the program with exactly these arguments, no shell in between, and
// returns as soon as it is on its way. The intermediate child starts a new
// session, forks the viewer and leaves at once; reaping it here means no
// zombie remains, and the viewer, orphaned, belongs to init from then on.
// The viewer gets /dev/null as standard input. Between fork and exec only
// async-signal-safe calls are made.
bool startDetached(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        setsid();
        const pid_t viewer = fork();
        if (viewer == 0) {
            // The viewer reads nothing from the calculator's terminal.
            const int null = open("/dev/null", O_RDONLY);
            if (null >= 0 && null != STDIN_FILENO) {
                dup2(null, STDIN_FILENO);
                close(null);
            }
            closefrom(STDERR_FILENO + 1);
            execv(argv[0], argv.data());
            _exit(127);
        }
        _exit(viewer < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool WinHelpA([[maybe_unused]] std::uintptr_t owner, const char* helpFile,
              std::uint32_t command, std::uintptr_t data)
{
    // The viewer's window stands on its own, so the owner goes no further.
    if (helpFile == nullptr)
        return false;
    const std::string viewer = HelpViewerPath();
    if (viewer.empty() || access(viewer.c_str(), X_OK) != 0)
        return false;
    const std::vector<std::string> arguments = viewerArguments(viewer, helpFile, command, data);
    if (arguments.empty())
        return false;
    return startDetached(arguments);
}

std::string HelpViewerPath() { return viewerPath(); }

}  // namespace platform

// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// The help call starts the program named kestrune-help beside the running
// program file. Here that is a recorder that writes down the arguments it got.
#include "platform/winhelp.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Starts a recorder through WinHelpA, directly or from copied probe programs, and compares the
// arguments it wrote down with those expected. The fixture gives each test a fresh folder and
// names the record file in the environment, which must be set before the call because the viewer
// inherits it. The call returns before the viewer is done, so tests poll for the record, and a
// test that starts several viewers removes the old record first. The viewer is looked up beside
// the running program, so trying another viewer takes a probe copied into a folder with it.
fs::path viewerBesideThisProgram()
{
    return fs::read_symlink("/proc/self/exe").parent_path() / "kestrune-help";
}

struct ProbeRun {
    int status = -1;  // the exit code; -1 when it did not exit
    std::string output;
};

// Runs a program with its standard output captured, or with all three
// standard streams closed.
ProbeRun RunProbe(const fs::path& program, bool closedStreams)
{
    int output[2];
    if (pipe(output) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(output[0]);
        if (closedStreams) {
            // The pipe's write end goes too, so the probe starts with none of these descriptors.
            // Nothing is captured in this mode; the exit code is the only result.
            for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO, output[1]})
                close(fd);
        } else {
            dup2(output[1], STDOUT_FILENO);
            close(output[1]);
        }
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit keeps the forked copy of the test program from
        // flushing its buffers or running exit handlers, and 126 differs from both codes the tests
        // expect of a probe.
        _exit(126);
    }
    // While this process held a write end itself, the read below would never see the end of the
    // output.
    close(output[1]);
    ProbeRun run;
    char buffer[512];
    // Drained before waiting for the child, because a probe that filled the pipe would block and
    // never exit.
    for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, static_cast<std::size_t>(got));
    close(output[0]);
    int status = 0;
    // After a failed fork child is -1, which waitpid would take to mean any child; the test for a
    // positive number prevents that. A probe ended by a signal leaves the status at -1.
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    return run;
}

class WinHelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X's in place, so it needs a writable string, which afterwards
        // holds the folder's real name.
        std::string pattern = (fs::temp_directory_path() / "winhelp-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        record_ = folder_ / "argv";
        setenv("KESTRUNE_TEST_RECORD", record_.c_str(), 1);
        // A value inherited from outside would hold the recorder back in tests that do not ask for
        // it.
        unsetenv("KESTRUNE_TEST_RELEASE");
    }

    void TearDown() override
    {
        unsetenv("KESTRUNE_TEST_RECORD");
        unsetenv("KESTRUNE_TEST_RELEASE");
        fs::remove_all(folder_);
    }

    // The recorded arguments, once the recorder has written them.
    std::vector<std::string> recordedArguments() const
    {
        // Longer than the ten seconds the recorder may itself wait for its release. If the time
        // runs out, the file does not open and the result is empty, which fails the caller's
        // comparison.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!fs::exists(record_) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(record_, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        std::vector<std::string> arguments;
        std::size_t start = 0;
        // Each NUL ends one argument, so an empty argument is kept as an empty string, and bytes
        // after the last NUL are dropped.
        for (std::size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
            arguments.push_back(bytes.substr(start, end - start));
        return arguments;
    }

    fs::path folder_;
    fs::path record_;
};

TEST_F(WinHelpTest, HandsEveryFileNameOverExactlyWithoutAShell)
{
    // This file appears only if a shell interprets one of the names below that contain a touch
    // command.
    const std::string marker = (folder_ / "shell-ran").string();
    const std::vector<std::string> names = {
        (folder_ / "folder with spaces" / "Help File.hlp").string(),
        (folder_ / "it's \"quoted\".hlp").string(),
        (folder_ / ("$(touch " + marker + ").hlp")).string(),
        (folder_ / ("`touch " + marker + "`; touch " + marker + " #.hlp")).string(),
        "-starts-with-a-dash.hlp",
        "--topic",
    };
    const std::string viewer = viewerBesideThisProgram().string();
    for (const std::string& name : names) {
        for (const bool contents : {false, true}) {
            SCOPED_TRACE(name + (contents ? " (contents)" : " (topic)"));
            // Otherwise the wait would end at once on the previous round's record and compare the
            // wrong arguments.
            fs::remove(record_);
            const bool handedOn = contents
                                      ? platform::WinHelpA(0, name.c_str(), platform::kHelpContents, 0)
                                      : platform::WinHelpA(0, name.c_str(), platform::kHelpTopic, 6);
            EXPECT_TRUE(handedOn);
            // The topic number travels as decimal text, and "--" precedes the name so that one
            // such as "--topic" is not read as an option.
            const std::vector<std::string> expected =
                contents ? std::vector<std::string>{viewer, "--contents", "--", name}
                         : std::vector<std::string>{viewer, "--topic", "6", "--", name};
            EXPECT_EQ(recordedArguments(), expected);
        }
    }
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(WinHelpTest, ReturnsAtOnceAndLeavesNoChildBehind)
{
    const fs::path release = folder_ / "release";
    setenv("KESTRUNE_TEST_RELEASE", release.c_str(), 1);

    EXPECT_TRUE(platform::WinHelpA(0, "/nowhere/kestrune.hlp", platform::kHelpTopic, 10));

    // The recorder is still waiting for the release: the call did not wait for it.
    EXPECT_FALSE(fs::exists(record_));
    // Neither a running child nor a zombie is left to this process.
    int status = 0;
    // With WNOHANG, waitpid gives 0 for a child still running and its process id for a zombie.
    // Only -1 with ECHILD means there is no child at all.
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    // The temporary stream creates an empty file and closes it, which lets the recorder go on.
    std::ofstream{release};
    const std::vector<std::string> expected = {viewerBesideThisProgram().string(), "--topic", "10",
                                               "--", "/nowhere/kestrune.hlp"};
    EXPECT_EQ(recordedArguments(), expected);
}

// The calculator's own standard input may be its terminal; the viewer gets
// none of it.
TEST_F(WinHelpTest, ViewerReadsNothingFromTheCallersStandardInput)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const int savedInput = dup(STDIN_FILENO);
    ASSERT_GE(savedInput, 0);
    // With a pipe as standard input, a viewer that inherited it would record a pipe instead of
    // /dev/null.
    ASSERT_EQ(dup2(pipeEnds[0], STDIN_FILENO), STDIN_FILENO);

    const bool handedOn = platform::WinHelpA(0, "/nowhere/kestrune.hlp", platform::kHelpContents, 0);

    // Put back before any check that could leave the test, so that later tests keep their standard
    // input.
    dup2(savedInput, STDIN_FILENO);
    for (const int fd : {savedInput, pipeEnds[0], pipeEnds[1]})
        close(fd);
    EXPECT_TRUE(handedOn);
    // The recorder writes the ".stdin" file before it renames the record into place, so once the
    // record is there the other file is complete.
    ASSERT_EQ(recordedArguments().size(), 4U);  // the recorder has finished
    std::ifstream in(record_.string() + ".stdin");
    const std::string input{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(input, "/dev/null");
}

// What the help call says when it runs beside each of these as its viewer,
// in a program whose standard streams are open or all closed (the pipe that
// reports a failed start then takes their numbers).
TEST_F(WinHelpTest, ReportsAViewerThatCannotBeRunAsAFailure)
{
    enum class Viewer { kRecorder, kEmptyFile, kTextWithoutInterpreter, kMissingInterpreter,
                        kFolder, kNotExecutable };
    struct Case {
        const char* name;
        Viewer viewer;
        bool closedStreams;
        bool started;
    };
    const Case cases[] = {
        {"the recorder", Viewer::kRecorder, false, true},
        {"the recorder, streams closed", Viewer::kRecorder, true, true},
        {"an empty executable file", Viewer::kEmptyFile, false, false},
        {"executable text without #!", Viewer::kTextWithoutInterpreter, false, false},
        {"executable text without #!, streams closed", Viewer::kTextWithoutInterpreter, true, false},
        {"a script whose interpreter is missing", Viewer::kMissingInterpreter, false, false},
        {"a folder", Viewer::kFolder, false, false},
        {"the recorder without execute permission", Viewer::kNotExecutable, false, false},
    };
    const fs::path shellRan = folder_ / "shell-ran";
    int checked = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const fs::path place = folder_ / std::to_string(checked);
        fs::create_directory(place);
        const fs::path probe = place / "probe";
        // A copy, so that the program beside which the viewer is sought lies in this case's own
        // folder.
        fs::copy_file(KESTRUNE_WINHELP_PROBE, probe);
        const fs::path viewer = place / "kestrune-help";
        switch (each.viewer) {
        case Viewer::kRecorder:
        case Viewer::kNotExecutable:
            fs::copy_file(viewerBesideThisProgram(), viewer);
            break;
        case Viewer::kEmptyFile:
            std::ofstream{viewer};
            break;
        case Viewer::kTextWithoutInterpreter:
            // Streaming a path puts it in double quotes, so this is a working shell command. A
            // start that fell back on a shell, as execvp does for an unrecognised format, would
            // create the file.
            std::ofstream{viewer} << "touch " << shellRan << '\n';
            break;
        case Viewer::kMissingInterpreter:
            std::ofstream{viewer} << "#!/nowhere/interpreter\n";
            break;
        case Viewer::kFolder:
            fs::create_directory(viewer);
            break;
        }
        // Files written through a stream get no execute permission, so it is added here. The
        // folder gets it as well, so its case does not fail merely for lack of it.
        const fs::perms execute = each.viewer == Viewer::kNotExecutable
                                      ? fs::perms::owner_read
                                      : fs::perms::owner_all;
        fs::permissions(viewer, execute);
        fs::remove(record_);

        const ProbeRun run = RunProbe(probe, each.closedStreams);
        // A probe that could not be run gives 126 or -1, which matches neither expected code.
        EXPECT_EQ(run.status, each.started ? 0 : 1);
        const std::vector<std::string> expected = {viewer.string(), "--contents", "--",
                                                   "/nowhere/kestrune.hlp"};
        // After a failed start no record comes, and waiting for one would take the full twenty
        // seconds.
        if (each.started) {
            EXPECT_EQ(recordedArguments(), expected);
        }
#ifdef KESTRUNE_HELP_REPORT_PROBE
        // The window's own request: a failed start reaches the user as the
        // error report.
        if (!each.closedStreams) {
            const fs::path windowProbe = place / "window-probe";
            fs::copy_file(KESTRUNE_HELP_REPORT_PROBE, windowProbe);
            fs::remove(record_);
            const ProbeRun window = RunProbe(windowProbe, false);
            // This probe exits with 0 even when the viewer cannot start; the outcome shows only in
            // its output.
            EXPECT_EQ(window.status, 0);
            if (each.started) {
                EXPECT_EQ(window.output, "");
                EXPECT_EQ(recordedArguments(), expected);
            } else {
                // Searching backwards from position 0 can match only at the very start, so the
                // result is 0 exactly when the output begins with this text. The reason that
                // follows the path is left open.
                EXPECT_EQ(window.output.rfind("Cannot show help: the help viewer " + viewer.string(), 0), 0U)
                    << window.output;
            }
        }
#endif
        ++checked;
    }
    EXPECT_EQ(checked, 8);
    // No shell ran the text as a script in the viewer's stead.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The pause before this gives a wrongly started shell time to create the file; checked at
    // once, its absence would prove little.
    EXPECT_FALSE(fs::exists(shellRan));
}

TEST_F(WinHelpTest, UnknownCommandStartsNothing)
{
    EXPECT_FALSE(platform::WinHelpA(0, "/nowhere/kestrune.hlp", 2, 0));
    // A null file name is refused even with a command that is otherwise accepted.
    EXPECT_FALSE(platform::WinHelpA(0, nullptr, platform::kHelpContents, 0));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Polling with recordedArguments would wait out its whole limit here, so a short pause stands
    // in for it.
    EXPECT_FALSE(fs::exists(record_));
}

}  // namespace

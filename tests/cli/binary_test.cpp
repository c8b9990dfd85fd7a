// The real executable, run the way a script runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/exitcodes.h"

namespace {

struct ProcessRun {
    int exitCode;
    std::string out;
    std::string err;
};

std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// shellArgs is pasted into a shell command line after the program's path;
// input becomes standard input.
ProcessRun RunShell(const std::string& shellArgs, const std::string& input = "", const std::string& outTarget = "")
{
    const auto dir = std::filesystem::temp_directory_path();
    const std::string tag = std::to_string(::getpid());
    const auto inPath = dir / ("kestrune-calc-in-" + tag);
    const auto outPath = dir / ("kestrune-calc-out-" + tag);
    const auto errPath = dir / ("kestrune-calc-err-" + tag);
    std::ofstream(inPath, std::ios::binary) << input;
    const std::string command = std::string("'") + KESTRUNE_CALC_PATH + "' " + shellArgs + " <" + inPath.string() +
                                " >" + (outTarget.empty() ? outPath.string() : outTarget) + " 2>" + errPath.string();
    const int status = std::system(command.c_str());
    ProcessRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWhole(outPath), ReadWhole(errPath)};
    for (const auto& path : {inPath, outPath, errPath})
        std::filesystem::remove(path);
    return run;
}

TEST(CalcBinary, NegativeDurationFromTheShell)
{
    const auto run = RunShell("2024-03-15 -5 days");
    EXPECT_EQ(run.exitCode, cli::kExitOk) << run.err;
    EXPECT_EQ(run.out, "March 10, 2024\n");
}

TEST(CalcBinary, OverflowMessageAndExitCode)
{
    const auto run = RunShell("2024-03-15 1e400 days");
    EXPECT_EQ(run.exitCode, cli::kExitOverflow);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Floating point overflow.\n");
}

TEST(CalcBinary, BatchFromStandardInput)
{
    const auto run = RunShell("--batch", "unit,start,duration\nmonths,2000-01-31,1\n");
    EXPECT_EQ(run.exitCode, cli::kExitOk) << run.err;
    EXPECT_EQ(run.out, "unit,start,duration,delivery,status\nmonths,2000-01-31,1,\"February 29, 2000\",ok\n");
}

TEST(CalcBinary, FullDiskIsReportedAsAFailure)
{
    for (const char* args : {"2024-03-15 3 weeks", "--version", "--batch"}) {
        SCOPED_TRACE(args);
        const auto run = RunShell(args, "start,duration,unit\n2024-03-15,1,days\n", "/dev/full");
        EXPECT_EQ(run.exitCode, cli::kExitIoError);
        EXPECT_NE(run.err.find("cannot write the output"), std::string::npos) << run.err;
    }
}

}  // namespace

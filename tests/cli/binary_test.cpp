// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// The real executable, run the way a script runs it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

#include "cli/batch.h"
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

TEST(CalcBinary, RefusesToAppendToTheFileItReads)
{
    const auto dir = std::filesystem::temp_directory_path();
    const std::string tag = std::to_string(::getpid());
    const auto path = dir / ("kestrune-calc-self-" + tag);
    const auto errPath = dir / ("kestrune-calc-self-err-" + tag);
    const std::string rows = "start,duration,unit\n2024-03-15,1,days\n";
    const std::string program = std::string("'") + KESTRUNE_CALC_PATH + "'";
    for (const std::string& redirections : {"--batch '" + path.string() + "' >>'" + path.string() + "'",
                                            "--batch <'" + path.string() + "' >>'" + path.string() + "'"}) {
        SCOPED_TRACE(redirections);
        std::ofstream(path, std::ios::binary) << rows;
        const int status = std::system((program + " " + redirections + " 2>'" + errPath.string() + "'").c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, cli::kExitUsage);
        EXPECT_NE(ReadWhole(errPath).find("kestrune-calc: the output is the input file"), std::string::npos)
            << ReadWhole(errPath);
        EXPECT_EQ(ReadWhole(path), rows);
    }
    std::filesystem::remove(path);
    std::filesystem::remove(errPath);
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

// Writes all of text to fd; false once the reader has gone away.
bool WriteAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

struct PipedRun {
    ProcessRun run;
    long peakMemoryKiB;
};

// Runs the program with `produce` writing its standard input through a pipe,
// so the input need never exist whole. Its peak memory comes from
// /usr/bin/time: a child forked from this process would count this process's
// own pages in its peak.
PipedRun RunPiped(const char* arg, const std::function<void(int fd)>& produce)
{
    const auto dir = std::filesystem::temp_directory_path();
    const std::string tag = std::to_string(::getpid());
    const auto outPath = dir / ("kestrune-calc-piped-out-" + tag);
    const auto errPath = dir / ("kestrune-calc-piped-err-" + tag);
    const auto memoryPath = dir / ("kestrune-calc-piped-memory-" + tag);
    int toChild[2];
    if (::pipe(toChild) != 0)
        return {{-1, "", "pipe failed"}, 0};
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(toChild[0], 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::close(toChild[1]);
        ::execl("/usr/bin/time", "time", "-q", "-f", "%M", "-o", memoryPath.c_str(), KESTRUNE_CALC_PATH, arg,
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(toChild[0]);
    // The program may stop reading early; that must not end this process.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    produce(toChild[1]);
    ::close(toChild[1]);
    std::signal(SIGPIPE, previous);
    int status = 0;
    ::waitpid(pid, &status, 0);
    PipedRun piped{{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWhole(outPath), ReadWhole(errPath)},
                   std::atol(ReadWhole(memoryPath).c_str())};
    for (const auto& path : {outPath, errPath, memoryPath})
        std::filesystem::remove(path);
    return piped;
}

TEST(CalcBinary, HundredMegabyteFieldStopsTheRunWithBoundedMemory)
{
    constexpr std::size_t kFieldBytes = 100'000'000;
    const auto piped = RunPiped("--batch", [](int fd) {
        const std::string digits(64 * 1024, '1');
        if (!WriteAll(fd, "start,duration,unit\n2024-03-15,1,days\n2024-03-15,"))
            return;
        for (std::size_t written = 0; written < kFieldBytes; written += digits.size()) {
            if (!WriteAll(fd, digits))
                return;
        }
        WriteAll(fd, ",days\n2024-03-15,2,days\n");
    });
    EXPECT_EQ(piped.run.exitCode, cli::kExitBadData);
    EXPECT_EQ(piped.run.err, "kestrune-calc: line 3: field too long: more than " +
                                 std::to_string(cli::kMaxFieldBytes) + " bytes\n");
    EXPECT_EQ(piped.run.out, "start,duration,unit,delivery,status\n2024-03-15,1,days,\"March 16, 2024\",ok\n");
    // A few MiB normally, some 25 MiB under the sanitizers; the field alone
    // would be 95 MiB.
    EXPECT_GT(piped.peakMemoryKiB, 0);
    EXPECT_LT(piped.peakMemoryKiB, 64 * 1024);
}

}  // namespace

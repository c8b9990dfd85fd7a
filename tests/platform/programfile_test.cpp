// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "platform/programfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The standard output and exit status of a shell command.
std::pair<std::string, int> RunShell(const std::string& command)
{
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    EXPECT_TRUE(pipe);
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        out.append(buffer, n);
    const int status = ::pclose(pipe.release());
    return {out, status};
}

TEST(ProgramFile, RawBytesOfALongPathThatIsNotUtf8)
{
    // Folder names with bytes that are no UTF-8, each near the longest a
    // file system allows, for a path far longer than a first guess at a
    // buffer.
    const fs::path top = fs::temp_directory_path() / ("kestrune-programfile-" + std::to_string(::getpid()));
    fs::path folder = top;
    const std::string segment = "\xff\xfe-\x80\xc3(" + std::string(240, 'x');
    for (int i = 0; i < 12; ++i)
        folder /= segment;
    fs::create_directories(folder);
    const fs::path copy = folder / "probe.\xe9xe";
    fs::copy_file(KESTRUNE_PROGRAMFILE_PROBE, copy);

    const auto [printed, status] = RunShell("'" + copy.native() + "'");
    EXPECT_EQ(status, 0);
    EXPECT_GT(copy.native().size(), 3000u);
    EXPECT_EQ(printed, copy.native());
    fs::remove_all(top);
}

TEST(ProgramFile, PathTooLongForTheKernelToGiveIsAFailure)
{
    // Reached one folder at a time, since no call takes a path this long.
    const fs::path top = fs::temp_directory_path() / ("kestrune-programfile-long-" + std::to_string(::getpid()));
    fs::create_directory(top);
    const std::string segment(250, 'y');
    std::string command = "cd '" + top.native() + "'";
    for (int i = 0; i < 20; ++i)
        command += " && mkdir " + segment + " && cd -P " + segment;
    command += " && cp '" KESTRUNE_PROGRAMFILE_PROBE "' probe && ./probe";
    const auto [printed, status] = RunShell(command);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(printed, "");
    fs::remove_all(top);
}

TEST(ProgramFile, ThisProgram)
{
    const std::optional<std::string> self = platform::ProgramFilePath();
    ASSERT_TRUE(self);
    EXPECT_EQ(fs::path(*self), fs::canonical("/proc/self/exe"));
}

}  // namespace

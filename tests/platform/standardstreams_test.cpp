// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Closed standard streams are opened on /dev/null, open ones are left as
// they are, and the next file opened never takes descriptors 0 to 2.
#include "platform/standardstreams.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string targetOf(int fd)
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error).string();
}

// In a child, so that this test program keeps its own streams: closes the
// given descriptors, calls the function and reports by exit code which check
// failed (0: none; 10+fd: not /dev/null; 30+fd: closed reported wrongly).
int runWithClosed(const std::set<int>& closed)
{
    const pid_t child = fork();
    if (child == 0) {
        std::string before[3];
        for (int fd = 0; fd < 3; ++fd)
            before[fd] = targetOf(fd);
        for (const int fd : closed)
            close(fd);
        const platform::ClosedStreams reported = platform::OpenClosedStandardStreams();
        const bool wasClosed[] = {reported.input, reported.output, reported.error};
        for (int fd = 0; fd < 3; ++fd) {
            if (wasClosed[fd] != (closed.count(fd) != 0))
                _exit(30 + fd);
            const std::string expected = closed.count(fd) != 0 ? "/dev/null" : before[fd];
            if (targetOf(fd) != expected)
                _exit(10 + fd);
        }
        if (open("/dev/null", O_RDONLY) < 3)
            _exit(20);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(StandardStreamsTest, OpensNullOnClosedOnesOnly)
{
    const std::set<int> cases[] = {{}, {0}, {1}, {2}, {0, 2}, {1, 2}, {0, 1, 2}};
    int checked = 0;
    for (const std::set<int>& closed : cases) {
        std::string names;
        for (const int fd : closed)
            names += std::to_string(fd) + ' ';
        EXPECT_EQ(runWithClosed(closed), 0) << "closed: " << names;
        ++checked;
    }
    EXPECT_EQ(checked, 7);
}

}  // namespace

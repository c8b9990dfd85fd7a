// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "platform/standardstreams.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

ClosedStreams OpenClosedStandardStreams()
{
    ClosedStreams closed;
    bool* const wasClosed[] = {&closed.input, &closed.output, &closed.error};
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        *wasClosed[fd] = true;
        // The lowest free descriptor: this one, since those below it are open.
        const int opened = open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != fd)
            close(opened);
    }
    return closed;
}

}  // namespace platform

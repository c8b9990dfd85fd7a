// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "platform/regularfile.h"

#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// The constructor opens the path and then questions the descriptor, not the path, so the type,
// size and identity it records belong to the very file that later reads use. After every refusal
// the descriptor is -1, which is what IsOpen and the destructor go by. ReadAt leaves the file
// position alone and Read advances it, so calls to the two can be mixed.
RegularFile::RegularFile(const char* path)
{
    if (path == nullptr) {
        refusal_ = Refusal::kSystemError;
        error_ = EFAULT;
        return;
    }
    // O_NONBLOCK: opening a named pipe for reading would otherwise wait for a
    // writer. O_NOCTTY: a terminal in its place never becomes ours.
    fd_ = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd_ < 0) {
        refusal_ = Refusal::kSystemError;
        error_ = errno;
        return;
    }
    struct stat status {};
    if (::fstat(fd_, &status) != 0) {
        refusal_ = Refusal::kSystemError;
        // Saved before the close below, which may change errno.
        error_ = errno;
    } else if (!S_ISREG(status.st_mode) || status.st_size < 0) {
        refusal_ = Refusal::kNotRegular;
    } else {
        size_ = static_cast<std::uint64_t>(status.st_size);
        device_ = static_cast<std::uint64_t>(status.st_dev);
        inode_ = static_cast<std::uint64_t>(status.st_ino);
        return;
    }
    ::close(fd_);
    fd_ = -1;
}

RegularFile::~RegularFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool RegularFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const
{
    std::size_t done = 0;
    while (done < out.size()) {
        // On the first pass done is 0, so an offset beyond off_t fails here before the sum could
        // wrap.
        if (offset + done > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
            return false;
        const ssize_t n =
            ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;  // an error, or the file ended early
        // A short read is not a failure: with 60 of 100 bytes read, the next pass asks for 40 at
        // offset + 60.
        done += static_cast<std::size_t>(n);
    }
    return true;
}

long RegularFile::Read(std::span<char> out) const
{
    while (true) {
        const ssize_t n = ::read(fd_, out.data(), out.size());
        if (n < 0 && errno == EINTR)
            continue;
        return static_cast<long>(n);
    }
}

}  // namespace platform

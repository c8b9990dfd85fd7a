// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// A file that someone else may have put in our way, opened for reading only
// when it is a regular file: the open never waits on a named pipe or a
// device, and the file's size is known from the start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

class RegularFile {
public:
    enum class Refusal {
        kNone,           // open
        kSystemError,    // the open or the status failed: SystemError() says why
        kNotRegular,     // a folder, a pipe, a device, ...
    };

    explicit RegularFile(const char* path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    Refusal Why() const { return refusal_; }
    int SystemError() const { return error_; }
    // The size the file had when it was opened; it may change since.
    std::uint64_t Size() const { return size_; }
    // Which file it is, however the path named it.
    std::uint64_t Device() const { return device_; }
    std::uint64_t Inode() const { return inode_; }

    // Fills `out` from `offset` on; false on an error or when the file ends first.
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const;
    // Reads on from where the last Read ended: the count of bytes read, 0 at
    // the end of the file, -1 on an error (errno says which).
    long Read(std::span<char> out) const;

private:
    int fd_ = -1;
    Refusal refusal_ = Refusal::kNone;
    int error_ = 0;
    std::uint64_t size_ = 0;
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
};

}  // namespace platform

// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Runs kestrune-calc in memory and captures what it writes.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "cli/calctool.h"

namespace cli::toolrun {

// The date every test takes for "today".
inline constexpr datelogic::CalendarDate kToday{2024, 3, 15};

struct ToolRun {
    int exitCode;
    std::string out;
    std::string err;
};

// A file descriptor of an anonymous in-memory file holding text, read from
// its start: the tool reads it as it reads any file.
class MemoryFile {
public:
    explicit MemoryFile(std::string_view text) : fd_(::memfd_create("kestrune-calc-input", MFD_CLOEXEC))
    {
        if (fd_ < 0)
            throw std::runtime_error("memfd_create failed");
        for (std::size_t written = 0; written < text.size();) {
            const ssize_t n = ::write(fd_, text.data() + written, text.size() - written);
            if (n <= 0)
                throw std::runtime_error("writing the input failed");
            written += static_cast<std::size_t>(n);
        }
        ::lseek(fd_, 0, SEEK_SET);
    }
    ~MemoryFile() { ::close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    int fd() const { return fd_; }
    // A name that opens this file, for the FILE argument.
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

inline ToolRun RunTool(const std::vector<std::string>& args, const std::string& input = {},
                       char localeSeparator = '.')
{
    const MemoryFile in(input);
    std::ostringstream out;
    std::ostringstream err;
    const ToolEnvironment environment{in.fd(), -1, localeSeparator, kToday};
    const int exitCode = RunCalcTool(args, environment, out, err);
    return {exitCode, out.str(), err.str()};
}

// An output that refuses every byte, as a full disk does.
class RefusingBuffer : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

}  // namespace cli::toolrun

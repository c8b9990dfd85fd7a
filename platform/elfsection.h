// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Finds a named section of an ELF file through its section header table.
// Only the kind the program is built as is read, 64-bit little-endian x86-64;
// any other file has no sections here. Every offset and length read from the
// file is checked against the file before it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace platform::elf {

// Fills `out` with the bytes at `offset`; false when they are not all there.
using ReadAt = std::function<bool(std::uint64_t offset, std::span<std::uint8_t> out)>;

struct Extent {
    std::uint64_t offset = 0;  // from the start of the file
    std::uint64_t size = 0;
};

// Where the contents of the section `name` lie, when the file is an ELF file
// of `fileSize` bytes that has such a section with contents inside the file.
std::optional<Extent> FindSection(const ReadAt& read, std::uint64_t fileSize,
                                  std::string_view name);

// The same over a file image in memory.
std::optional<Extent> FindSection(std::span<const std::uint8_t> image, std::string_view name);

}  // namespace platform::elf

// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "platform/versioninfo.h"

#include "platform/elfsection.h"
#include "platform/regularfile.h"
#include "platform/versionblock.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace platform {

namespace {

// Reads the version resource from a section of an ELF file and looks up values in it. The size
// call and the copy call each open and check the file afresh and share no state, so the file may
// change between them. A look-up works only on the caller's buffer and hands back a pointer into
// it. FileVersionValue runs size, copy and look-up in that order and returns its own copy of the
// text.
constexpr std::size_t kMaxResource = 0xFFFF;  // a 16-bit block length

// The checked resource of the file, or nothing.
std::optional<std::vector<std::uint8_t>> ReadResource(const char* fileName)
{
    const RegularFile file(fileName);
    if (!file.IsOpen())
        return std::nullopt;
    const elf::ReadAt read = [&file](std::uint64_t offset, std::span<std::uint8_t> out) {
        return file.ReadAt(offset, out);
    };
    const std::optional<elf::Extent> section =
        elf::FindSection(read, file.Size(), kVersionSectionName);
    if (!section)
        return std::nullopt;
    // Only the root block counts, and its length is 16 bits.
    std::vector<std::uint8_t> bytes(
        static_cast<std::size_t>(std::min<std::uint64_t>(section->size, kMaxResource)));
    if (!read(section->offset, bytes))
        return std::nullopt;
    const std::size_t length = versionblock::RootLength(bytes);
    if (length == 0)
        return std::nullopt;
    bytes.resize(length);
    return bytes;
}

}  // namespace

std::uint32_t GetFileVersionInfoSizeA(const char* fileName, std::uint32_t* handle)
{
    if (handle != nullptr)
        *handle = 0;
    const std::optional<std::vector<std::uint8_t>> resource = ReadResource(fileName);
    return resource ? static_cast<std::uint32_t>(resource->size()) : 0;  // [0, 65535]
}

bool GetFileVersionInfoA(const char* fileName, std::uint32_t /*handle*/, std::uint32_t size,
                         void* buffer)
{
    if (buffer == nullptr)
        return false;
    auto* out = static_cast<std::uint8_t*>(buffer);
    // Cleared before the file is read, so a failure below leaves a root length of 0, an empty
    // block for the look-up.
    std::memset(out, 0, size);
    const std::optional<std::vector<std::uint8_t>> resource = ReadResource(fileName);
    // The resource may have grown since the size call: 600 bytes against a size of 564 are
    // refused, not cut short.
    if (!resource || resource->size() > size)
        return false;
    std::memcpy(out, resource->data(), resource->size());
    return true;
}

bool VerQueryValueA(const void* block, const char* subBlock, void** value, std::uint32_t* length)
{
    if (block == nullptr || subBlock == nullptr || value == nullptr)
        return false;
    // The root's own length bounds the block; GetFileVersionInfoA only puts
    // a root there that fits the buffer, or zeros.
    const auto* bytes = static_cast<const std::uint8_t*>(block);
    // Low byte first: 0x34, 0x02 gives 0x0234, or 564. Reading single bytes asks no alignment of
    // the caller's buffer.
    const std::size_t rootLength = static_cast<std::size_t>(bytes[0] | bytes[1] << 8);
    const std::optional<versionblock::Value> found =
        versionblock::FindValue(std::span(bytes, rootLength), subBlock);
    if (!found)
        return false;
    *value = const_cast<std::uint8_t*>(found->data);
    if (length != nullptr)
        *length = static_cast<std::uint32_t>(found->length);
    return true;
}

FileVersionLookup FileVersionValue(const std::string& path, std::string_view key)
{
    using Outcome = FileVersionLookup::Outcome;
    std::uint32_t handle = 0;
    const std::uint32_t size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    if (size == 0)
        return {Outcome::kNoResource, {}};
    std::vector<std::uint8_t> block(size);
    // A string_view need not end in a zero byte, but the look-up takes a C string.
    const std::string subBlock(key);
    void* value = nullptr;
    std::uint32_t length = 0;
    if (!GetFileVersionInfoA(path.c_str(), handle, size, block.data()) ||
        !VerQueryValueA(block.data(), subBlock.c_str(), &value, &length) || value == nullptr)
        return {Outcome::kNoValue, {}};
    const auto* text = static_cast<const char*>(value);
    // A text "1.5" has length 4 with its zero, and strnlen gives 3; without a zero, length ends
    // the scan. The copy must be made while block, which value points into, still exists.
    return {Outcome::kFound, std::string(text, ::strnlen(text, length))};
}

}  // namespace platform

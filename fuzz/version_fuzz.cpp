// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Arbitrary bytes as a program file image and as a version resource, through
// the in-memory entry points of the version reader, the look-up in a buffer
// that holds them, and the whole reading of a file. Checked: no fault (the
// sanitizers judge reads), the section found lies inside the image, every
// value found lies inside its root block, the look-up in a buffer agrees with
// the look-up in a span, and reading the image as a file agrees with both.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/elfsection.h"
#include "platform/versionblock.h"
#include "platform/versioninfo.h"

namespace {

constexpr const char* kPaths[] = {
    "",
    "\\",
    "\\StringFileInfo\\040904E4\\FileVersion",
    "\\stringfileinfo\\040904e4\\companyname",
    "StringFileInfo\\040904B0\\ProductVersion",
    "\\\\StringFileInfo\\\\040904E4\\\\LegalCopyright\\",
    "\\VarFileInfo\\Translation",
    "\\StringFileInfo",
    "\\StringFileInfo\\040904E4",
    "\\VS_VERSION_INFO",
};

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

bool Inside(const platform::versionblock::Value& value, const std::uint8_t* begin, std::size_t size)
{
    return value.data >= begin && value.length <= size &&
           static_cast<std::size_t>(value.data - begin) <= size - value.length;
}

void CheckBlock(std::span<const std::uint8_t> block)
{
    const std::size_t root = platform::versionblock::RootLength(block);
    Require(root <= block.size(), "root longer than the bytes");
    for (const char* path : kPaths) {
        const auto value = platform::versionblock::FindValue(block, path);
        if (value) {
            Require(root != 0, "value found without a root");
            Require(Inside(*value, block.data(), root), "value outside the root");
        }
    }
}

// VerQueryValueA takes the root's length from the buffer's first two bytes;
// a buffer GetFileVersionInfoA filled always holds that many. The copy is an
// allocation of exactly that size, so any read past it is reported.
void CheckBuffer(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 2)
        return;
    const std::size_t declared = static_cast<std::size_t>(bytes[0] | bytes[1] << 8);
    if (declared > bytes.size())
        return;
    const std::size_t size = std::max<std::size_t>(declared, 2);
    const auto buffer = std::make_unique<std::uint8_t[]>(size);
    std::memcpy(buffer.get(), bytes.data(), size);
    for (const char* path : kPaths) {
        void* value = nullptr;
        std::uint32_t length = 0;
        const bool found = platform::VerQueryValueA(buffer.get(), path, &value, &length);
        const auto expected = platform::versionblock::FindValue(std::span(buffer.get(), declared), path);
        Require(found == expected.has_value(), "buffer and span look-ups disagree");
        if (found) {
            Require(value == expected->data && length == expected->length, "buffer and span values differ");
            Require(Inside(*expected, buffer.get(), declared), "buffer value outside the root");
        }
    }
}

// The image as a file: one memory-backed file for the whole run, refilled
// for every input, named through /proc so that the file reader opens it.
const std::string& ImageFile(std::span<const std::uint8_t> image)
{
    static const int fd = ::memfd_create("version_fuzz", MFD_CLOEXEC);
    static const std::string name = "/proc/self/fd/" + std::to_string(fd);
    Require(fd >= 0 && ::ftruncate(fd, 0) == 0, "cannot reset the image file");
    Require(::pwrite(fd, image.data(), image.size(), 0) == static_cast<ssize_t>(image.size()),
            "cannot write the image file");
    return name;
}

// What reading the image as a program file must give: the resource is the
// root block at the start of the section's contents, of which only the
// first 65535 bytes count.
void CheckFile(std::span<const std::uint8_t> image)
{
    std::span<const std::uint8_t> resource;
    if (const auto section = platform::elf::FindSection(image, platform::kVersionSectionName)) {
        const auto contents = image.subspan(section->offset, section->size);
        resource = contents.first(platform::versionblock::RootLength(
            contents.first(std::min<std::size_t>(contents.size(), 0xFFFF))));
    }
    const std::string& file = ImageFile(image);
    using Outcome = platform::FileVersionLookup::Outcome;
    for (const char* path : kPaths) {
        const platform::FileVersionLookup found = platform::FileVersionValue(file, path);
        if (resource.empty()) {
            Require(found.outcome == Outcome::kNoResource, "file reading found a resource");
            continue;
        }
        const auto expected = platform::versionblock::FindValue(resource, path);
        Require(found.outcome == (expected ? Outcome::kFound : Outcome::kNoValue),
                "file and image look-ups disagree");
        if (expected) {
            const auto* text = reinterpret_cast<const char*>(expected->data);
            Require(found.value == std::string(text, ::strnlen(text, expected->length)),
                    "file and image values differ");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // libFuzzer hands over an allocation of exactly `size` bytes, so a read
    // past the end is a fault the sanitizer reports.
    const std::span<const std::uint8_t> image(data, size);

    if (const auto section = platform::elf::FindSection(image, platform::kVersionSectionName)) {
        Require(section->offset <= size && section->size <= size - section->offset, "section outside the image");
        const auto contents = image.subspan(section->offset, section->size);
        CheckBlock(contents);
        CheckBuffer(contents);
    }
    CheckBlock(image);
    CheckBuffer(image);
    CheckFile(image);
    return 0;
}

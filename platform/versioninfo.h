// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Our stand-ins for the platform's version-resource calls. The resource is
// the ".kestrune_version" section of an ELF program file (the build adds it
// with kestrune_embed_version), read from the file on disk by its path. A
// missing, unreadable, truncated or malformed file counts as one without a
// resource; nothing read from the file is trusted before it is checked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline constexpr char kVersionSectionName[] = ".kestrune_version";

// The size in bytes of the file's version resource; 0 when the file has
// none or cannot be read. `handle`, when given, is set to 0.
std::uint32_t GetFileVersionInfoSizeA(const char* fileName, std::uint32_t* handle);

// Copies the file's version resource into `buffer`, which holds `size`
// bytes; `handle` is not used. Fails when the file has no resource or the
// resource is larger than `size`; the buffer is then all zeros, so that a
// look-up in it fails too. Bytes after the resource are set to zero.
bool GetFileVersionInfoA(const char* fileName, std::uint32_t handle, std::uint32_t size,
                         void* buffer);

// Looks up a value in a buffer filled by GetFileVersionInfoA (at least the
// size GetFileVersionInfoSizeA gave, so never under 2 bytes). `subBlock` is
// a path of keys separated by backslashes, a leading one optional; keys are
// compared without regard to ASCII case:
//   "\"                                    the 52-byte fixed part
//   "\StringFileInfo\040904E4\FileVersion" a text of that string table
//   "\VarFileInfo\Translation"             16-bit language, code page pairs
// On success `value` points into `block` and `length` is the value's size in
// bytes (for a text, its characters with the terminating zero, so the text
// can be used as a C string).
bool VerQueryValueA(const void* block, const char* subBlock, void** value,
                    std::uint32_t* length);

// One value of a file's version resource, read by the three calls above:
// the size, the copy into a buffer of that size, the look-up of `key` (a
// sub-block path as VerQueryValueA takes it).
struct FileVersionLookup {
    enum class Outcome {
        kFound,
        kNoResource,  // the file has none, or it cannot be read
        kNoValue,     // the resource lacks the key, or the copy failed
    };
    Outcome outcome = Outcome::kNoResource;
    std::string value;  // when found: the value's bytes up to its first zero byte
};
FileVersionLookup FileVersionValue(const std::string& path, std::string_view key);

}  // namespace platform

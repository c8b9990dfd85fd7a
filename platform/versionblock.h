// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Reads a version resource (its layout: platform/versionformat.h). Every
// length is checked against the bytes given and against the enclosing block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace platform::versionblock {

// The root block's length when `bytes` start with a "VS_VERSION_INFO" block
// whose header and key lie within both its own length and `bytes`; 0
// otherwise.
std::size_t RootLength(std::span<const std::uint8_t> bytes);

struct Value {
    const std::uint8_t* data = nullptr;  // points into the block
    std::size_t length = 0;              // bytes; a text value's terminator included
};

// The value of the block that `path` names: keys separated by '\', compared
// without regard to ASCII case, empty keys skipped, so "\" and "" name the
// root. Only the first RootLength(block) bytes are looked at. Fails when a
// key is missing, when a block on the way is malformed, when the block found
// has no value, and for a text value that does not end in a zero byte.
std::optional<Value> FindValue(std::span<const std::uint8_t> block, std::string_view path);

}  // namespace platform::versionblock

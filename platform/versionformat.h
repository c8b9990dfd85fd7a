// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// The layout of a version resource, shared by its writer (tools/versiongen)
// and its reader (platform/versionblock.h).
//
// The resource is a tree of blocks. Every block is
//   wLength       16 bits   the block's bytes, from wLength to the end of its
//                           last child (no padding after it)
//   wValueLength  16 bits   the value's bytes
//   wType         16 bits   0 binary value, 1 text value
//   key                     8-bit text with its terminating zero
//   padding                 to the next multiple of 4 bytes
//   value                   wValueLength bytes
//   padding                 to the next multiple of 4 bytes
//   children                blocks, each starting at a multiple of 4 bytes
// All numbers are little-endian; offsets are counted from the root block.
//
// Keys and text values are 8-bit characters, one byte each, in the code page
// of their translation, and a text value's length counts bytes with the
// terminator. The readers are the 8-bit ("A") look-ups, so the
// 16-bit-per-character variant of the same layout would only add a
// conversion on both sides.
//
// The tree:
//   "VS_VERSION_INFO"        value: the 52-byte fixed part
//     "StringFileInfo"
//       "040904E4"           the string table of one translation: language
//                            and code page as eight hexadecimal digits
//         "CompanyName"      text value, ...
//     "VarFileInfo"
//       "Translation"        value: 16-bit language, 16-bit code page
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::versionformat {

inline constexpr std::size_t kHeaderSize = 6;  // wLength, wValueLength, wType
inline constexpr std::size_t kAlignment = 4;
inline constexpr std::size_t kMaxLength = 0xFFFF;  // of a block and of a value

inline constexpr std::uint16_t kBinaryValue = 0;
inline constexpr std::uint16_t kTextValue = 1;

inline constexpr std::string_view kRootKey = "VS_VERSION_INFO";
inline constexpr std::string_view kStringTablesKey = "StringFileInfo";
inline constexpr std::string_view kTranslationsKey = "VarFileInfo";
inline constexpr std::string_view kTranslationKey = "Translation";

// The fixed part: thirteen 32-bit fields, starting with the signature and the
// layout version of the fixed part itself (1.0).
inline constexpr std::size_t kFixedPartSize = 52;
inline constexpr std::uint32_t kFixedPartSignature = 0xFEEF04BD;
inline constexpr std::uint32_t kFixedPartLayoutVersion = 0x00010000;

constexpr std::size_t AlignUp(std::size_t n)
{
    return (n + kAlignment - 1) & ~(kAlignment - 1);
}

}  // namespace platform::versionformat

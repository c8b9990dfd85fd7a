// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Builds the program file's version resource: a tree of blocks, written out
// in the layout of platform/versionformat.h.
#pragma once

#include "platform/versionformat.h"

#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

namespace versiongen {

using platform::versionformat::kBinaryValue;
using platform::versionformat::kTextValue;

struct VersionNode {
    std::string key;
    std::uint16_t type = kBinaryValue;
    std::vector<std::uint8_t> value;  // a text value carries its terminating zero
    std::vector<VersionNode> children;
};

// A node with a text value: the text and its terminating zero.
VersionNode TextNode(std::string key, const std::string& text);

// The bytes of one block and everything under it. Throws
// std::length_error when a block outgrows its 16-bit length fields.
std::vector<std::uint8_t> Serialize(const VersionNode& node);

struct FourPartVersion {
    std::uint16_t parts[4] = {0, 0, 0, 0};
};

// What a description file says; see ParseDescription.
struct VersionDescription {
    FourPartVersion fileVersion;
    FourPartVersion productVersion;
    std::uint16_t language = 0;
    std::uint16_t codePage = 0;
    std::vector<std::pair<std::string, std::string>> strings;  // in file order
};

struct DescriptionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "1.0.0.3" -> {1, 0, 0, 3}; throws DescriptionError otherwise.
FourPartVersion ParseFourPartVersion(const std::string& text);

// "040904E4" -> language 0x0409, code page 0x04E4; throws DescriptionError.
void ParseTranslation(const std::string& text, std::uint16_t& language,
                      std::uint16_t& codePage);

// One "Name=Value" a line; blank lines and lines starting with '#' are
// skipped; the value runs to the end of the line and may be empty.
//   FileVersion=1.0.0.3            the fixed part's file version
//   ProductVersion=1.0.0.3         the fixed part's product version
//   Translation=040904E4           language and code page, hexadecimal
//   String.CompanyName=Tervanis Inc.   one entry of the string table
// Throws DescriptionError naming the line for anything else.
VersionDescription ParseDescription(std::istream& in);

// The whole resource: VS_VERSION_INFO with the fixed part, one string table
// keyed by the translation, and the translation list with that one pair.
VersionNode BuildVersionTree(const VersionDescription& description);

}  // namespace versiongen

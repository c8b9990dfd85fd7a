// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "tools/versiongen/versionwriter.h"

#include <charconv>
#include <istream>

namespace versiongen {

namespace {

namespace format = platform::versionformat;

// Low byte first, whatever the host's byte order: 0x04E4 is stored as E4 04.
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// The low half goes first, so the four bytes are little-endian too: 0x00010002 becomes 02 00 01
// 00.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

// Pads with zeros by the size of the whole buffer, not of the current block, so the alignment
// holds only if the resource starts at index 0 of out.
void PadToAlignment(std::vector<std::uint8_t>& out)
{
    out.resize(format::AlignUp(out.size()), 0);
}

// Writes a block depth first: header, key, value, then the children by recursion. The block's
// total length is known only at the end, so its field is reserved first and patched afterwards.
void Append(const VersionNode& node, std::vector<std::uint8_t>& out)
{
    // Checked before the size is narrowed to 16 bits below, where the high bits would be dropped
    // silently.
    if (node.value.size() > format::kMaxLength)
        throw std::length_error("value of \"" + node.key + "\" is too long");
    // An index rather than a pointer, because out may reallocate as it grows.
    const std::size_t start = out.size();
    Put16(out, 0);  // wLength, set below
    Put16(out, static_cast<std::uint16_t>(node.value.size()));
    Put16(out, node.type);
    out.insert(out.end(), node.key.begin(), node.key.end());
    out.push_back(0);
    PadToAlignment(out);
    out.insert(out.end(), node.value.begin(), node.value.end());
    // Padding comes before each child, never after the last, so a block's length leaves out the
    // padding that follows it; that counts towards the parent instead.
    for (const VersionNode& child : node.children) {
        PadToAlignment(out);
        Append(child, out);
    }
    const std::size_t length = out.size() - start;
    // Children have passed this check by now, so the error names the innermost block that is too
    // long.
    if (length > format::kMaxLength)
        throw std::length_error("block \"" + node.key + "\" is too long");
    out[start] = static_cast<std::uint8_t>(length & 0xFF);
    out[start + 1] = static_cast<std::uint8_t>(length >> 8);
}

// from_chars takes neither a sign nor a "0x" prefix here. The size test turns away "4E4", which
// would otherwise parse, and the end test "04G9", where parsing stops at the G.
std::uint16_t ParseHex16(std::string_view text)
{
    std::uint16_t v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v, 16);
    if (text.size() != 4 || error != std::errc() || end != text.data() + text.size())
        throw DescriptionError("not four hexadecimal digits: \"" + std::string(text) + "\"");
    return v;
}

std::string Hex16(std::uint16_t v)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(4, '0');
    // Fills from the right, lowest digit first, so the preset zeros remain in front: 0x0409 gives
    // "0409".
    for (int i = 3; i >= 0; --i, v >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[v & 0xF];
    return text;
}

}  // namespace

VersionNode TextNode(std::string key, const std::string& text)
{
    VersionNode node{std::move(key), kTextValue, {text.begin(), text.end()}, {}};
    // The zero counts in the value's stored size, so an empty text still has a one-byte value.
    node.value.push_back(0);
    return node;
}

std::vector<std::uint8_t> Serialize(const VersionNode& node)
{
    std::vector<std::uint8_t> out;
    Append(node, out);
    return out;
}

FourPartVersion ParseFourPartVersion(const std::string& text)
{
    FourPartVersion version;
    const char* p = text.data();
    const char* const end = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (p == end || *p != '.')
                throw DescriptionError("not a four-part version: \"" + text + "\"");
            ++p;
        }
        // A part above 65535 fails as out of range, and an empty part, as in "1..0.3", fails for
        // want of a digit.
        const auto [next, error] = std::from_chars(p, end, version.parts[i]);
        if (error != std::errc() || next == p)
            throw DescriptionError("not a four-part version: \"" + text + "\"");
        p = next;
    }
    // Rejects anything after the fourth part, such as "1.0.0.3.4" or a trailing space.
    if (p != end)
        throw DescriptionError("not a four-part version: \"" + text + "\"");
    return version;
}

void ParseTranslation(const std::string& text, std::uint16_t& language, std::uint16_t& codePage)
{
    if (text.size() != 8)
        throw DescriptionError("a translation is eight hexadecimal digits: \"" + text + "\"");
    // language is already overwritten if the second half turns out to be bad, so a caller that
    // catches the error can't rely on the old pair.
    language = ParseHex16(std::string_view(text).substr(0, 4));
    codePage = ParseHex16(std::string_view(text).substr(4, 4));
}

VersionDescription ParseDescription(std::istream& in)
{
    VersionDescription description;
    bool haveFile = false, haveProduct = false, haveTranslation = false;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Drops the carriage return of CRLF files, which would otherwise fail the version checks
        // and end up inside the strings.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            throw DescriptionError("line " + std::to_string(number) + ": no '='");
        const std::string name = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        try {
            // A repeated version or translation line replaces the earlier one, while repeated
            // strings are all kept.
            if (name == "FileVersion") {
                description.fileVersion = ParseFourPartVersion(value);
                haveFile = true;
            } else if (name == "ProductVersion") {
                description.productVersion = ParseFourPartVersion(value);
                haveProduct = true;
            } else if (name == "Translation") {
                ParseTranslation(value, description.language, description.codePage);
                haveTranslation = true;
            } else if (name.starts_with("String.") && name.size() > 7) {
                // 7 is the length of "String."; a line with nothing after that prefix is reported
                // as an unknown name.
                description.strings.emplace_back(name.substr(7), value);
            } else {
                throw DescriptionError("unknown name \"" + name + "\"");
            }
        } catch (const DescriptionError& e) {
            throw DescriptionError("line " + std::to_string(number) + ": " + e.what());
        }
    }
    // Flags are needed because zero is a valid version or translation and can't mark a missing
    // line. Strings are optional.
    if (!haveFile || !haveProduct || !haveTranslation)
        throw DescriptionError("FileVersion, ProductVersion and Translation are all needed");
    return description;
}

VersionNode BuildVersionTree(const VersionDescription& description)
{
    const auto high = [](const FourPartVersion& v) {
        return static_cast<std::uint32_t>(v.parts[0]) << 16 | v.parts[1];
    };
    const auto low = [](const FourPartVersion& v) {
        return static_cast<std::uint32_t>(v.parts[2]) << 16 | v.parts[3];
    };
    VersionNode root{std::string(format::kRootKey), kBinaryValue, {}, {}};
    // The fixed part is positional: thirteen 32-bit words, 52 bytes, so these calls must keep
    // their order.
    Put32(root.value, format::kFixedPartSignature);
    Put32(root.value, format::kFixedPartLayoutVersion);
    Put32(root.value, high(description.fileVersion));
    Put32(root.value, low(description.fileVersion));
    Put32(root.value, high(description.productVersion));
    Put32(root.value, low(description.productVersion));
    Put32(root.value, 0x3F);  // flags mask: all six known flags are meaningful
    Put32(root.value, 0);     // flags: a release build
    Put32(root.value, 0);     // operating system: not stated
    Put32(root.value, 1);     // file type: application
    Put32(root.value, 0);     // file subtype
    Put32(root.value, 0);     // file date, high half: not stated
    Put32(root.value, 0);     // file date, low half

    // The key is the translation as text, such as "040904E4", and must name the same pair as the
    // translation value below.
    VersionNode table{Hex16(description.language) + Hex16(description.codePage), kTextValue, {}, {}};
    for (const auto& [key, text] : description.strings)
        table.children.push_back(TextNode(key, text));
    root.children.push_back(
        {std::string(format::kStringTablesKey), kTextValue, {}, {std::move(table)}});

    VersionNode translation{std::string(format::kTranslationKey), kBinaryValue, {}, {}};
    // The same pair in binary, language first: 0409 and 04E4 are stored as 09 04 E4 04.
    Put16(translation.value, description.language);
    Put16(translation.value, description.codePage);
    root.children.push_back(
        {std::string(format::kTranslationsKey), kTextValue, {}, {std::move(translation)}});
    return root;
}

}  // namespace versiongen

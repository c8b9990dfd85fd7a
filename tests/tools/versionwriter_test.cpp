// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "tools/versiongen/versionwriter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using versiongen::DescriptionError;

// Feeds text to ParseDescription and node trees to Serialize, and checks the results field by
// field or byte by byte. The parsing tests take one complete description apart, then run faulty
// ones that must each throw DescriptionError. The writing tests build nodes with TextNode or by
// hand and check lengths and offsets in the bytes returned. The two halves share no state, and no
// parsed description is passed on to Serialize here.
TEST(VersionDescription, ReadsVersionsTranslationAndStringsInOrder)
{
    std::istringstream in(
        "# comment\n"
        "\n"
        "FileVersion=1.0.0.3\r\n"
        "ProductVersion=65535.2.0.0\n"
        "Translation=040904e4\n"
        "String.CompanyName=Tervanis Inc.\n"
        "String.LegalCopyright=\n"
        "String.Comments=a=b\n");
    const versiongen::VersionDescription d = versiongen::ParseDescription(in);
    EXPECT_EQ(d.fileVersion.parts[0], 1);
    EXPECT_EQ(d.fileVersion.parts[3], 3);
    EXPECT_EQ(d.productVersion.parts[0], 65535);
    // The first four hexadecimal digits are the language and the last four the code page; lower
    // case is accepted.
    EXPECT_EQ(d.language, 0x0409);
    EXPECT_EQ(d.codePage, 0x04E4);
    // A vector, not a map, so the order of the lines counts too. Only the first equals sign after
    // the name splits a line, which leaves "a=b" whole, and an empty value is kept.
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"CompanyName", "Tervanis Inc."}, {"LegalCopyright", ""}, {"Comments", "a=b"}};
    EXPECT_EQ(d.strings, strings);
}

TEST(VersionDescription, RejectsWhatItCannotWrite)
{
    // Has no FileVersion, so each case that appends it supplies its own. The translation cases
    // spell out all their lines instead, since a valid Translation here would spoil them.
    const std::string complete = "ProductVersion=1.0.0.0\nTranslation=040904E4\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"three parts", "FileVersion=1.0.3\n" + complete},
        {"five parts", "FileVersion=1.0.0.3.1\n" + complete},
        {"part over 16 bits", "FileVersion=1.0.0.65536\n" + complete},
        {"negative part", "FileVersion=1.0.-1.3\n" + complete},
        {"empty part", "FileVersion=1..0.3\n" + complete},
        {"short translation", "FileVersion=1.0.0.3\nProductVersion=1.0.0.0\nTranslation=0409E4\n"},
        {"translation not hexadecimal",
         "FileVersion=1.0.0.3\nProductVersion=1.0.0.0\nTranslation=0409O4E4\n"},
        {"no translation", "FileVersion=1.0.0.3\nProductVersion=1.0.0.0\n"},
        {"unknown name", "FileVersion=1.0.0.3\nVersion=1\n" + complete},
        {"string without key", "FileVersion=1.0.0.3\nString.=x\n" + complete},
        {"no equals sign", "FileVersion=1.0.0.3\nString.Comments\n" + complete},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        EXPECT_THROW(versiongen::ParseDescription(in), DescriptionError) << c.what;
    }
}

TEST(VersionWriter, RefusesBlocksBeyondSixteenBitLengths)
{
    // The child alone still fits in 16 bits: 12 bytes of header, key and padding and 65521 of text
    // with its NUL make 65533. The root's own 24 bytes in front bring the total to 65557, which
    // does not.
    versiongen::VersionNode root{"VS_VERSION_INFO", versiongen::kBinaryValue, {}, {}};
    root.children.push_back(versiongen::TextNode("Big", std::string(0xFFF0, 'x')));
    EXPECT_THROW(versiongen::Serialize(root), std::length_error);
    // Now the value by itself is 65536 bytes, one more than a 16-bit length can hold.
    root.children.front().value.resize(0x10000);
    EXPECT_THROW(versiongen::Serialize(root), std::length_error);
}

TEST(VersionWriter, LaysOutHeaderKeyPaddingAndValue)
{
    const versiongen::VersionNode node = versiongen::TextNode("Key", "ab");
    // 6-byte header, "Key\0", padding to 12, "ab\0"; no padding after it.
    const std::vector<std::uint8_t> expected = {15,  0,   3,   0, 1, 0,   'K',
                                                'e', 'y', 0,   0, 0, 'a', 'b', 0};
    EXPECT_EQ(versiongen::Serialize(node), expected);

    versiongen::VersionNode parent{"P", versiongen::kBinaryValue, {7}, {node, node}};
    const std::vector<std::uint8_t> bytes = versiongen::Serialize(parent);
    // Header, "P\0", the value 7 at 8, the children at 12 and at 28 (12 + 15
    // rounded up).
    ASSERT_EQ(bytes.size(), 28u + 15u);
    // Lengths are stored low byte first, and all those here are below 256, so one byte shows each.
    // The total is 43, with no padding after the last child.
    EXPECT_EQ(bytes[0], bytes.size());
    EXPECT_EQ(bytes[2], 1);    // value length
    EXPECT_EQ(bytes[8], 7);    // value
    EXPECT_EQ(bytes[12], 15);  // first child's length
    EXPECT_EQ(bytes[28], 15);  // second child's length
}

}  // namespace

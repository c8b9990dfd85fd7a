// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "platform/versioninfo.h"

#include "platform/programfile.h"
#include "testfiles.h"
#include "kestrune_version.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace {

using platform::FileVersionValue;
using platform::GetFileVersionInfoA;
using platform::GetFileVersionInfoSizeA;
using platform::VerQueryValueA;
using testfiles::ReadFile;
using testfiles::TempFile;

// Checks version look-ups in program files at two levels: through FileVersionValue, whose outcome
// Read flattens into one line of text, and through the three calls beneath the namespace's other
// names, which size a buffer, fill it and query it. Those three depend on their order: the size
// decides the allocation, the fill writes the resource into it, and a query hands back a pointer
// into that same buffer. Built fixtures supply the files with known contents; temporary files and
// a pipe supply the unreadable ones.
constexpr char kFileVersionPath[] = "\\StringFileInfo\\040904E4\\FileVersion";
using Outcome = platform::FileVersionLookup::Outcome;

// FileVersionValue's answer in one comparable line.
std::string Read(const std::string& file, std::string_view key = kFileVersionPath)
{
    const platform::FileVersionLookup found = FileVersionValue(file, key);
    switch (found.outcome) {
    case Outcome::kFound:
        // The quotes keep an empty string visible: a key whose text is empty reads as found "",
        // which differs from "no value".
        return "found \"" + found.value + "\"";
    case Outcome::kNoResource:
        return "no resource";
    case Outcome::kNoValue:
        return "no value";
    }
    // Reached only when the outcome is none of the three above. No test expects this text, so the
    // comparison fails.
    return "unknown outcome";
}

TEST(VersionInfo, FixturesGiveVersionFailedLookUpOrNoResource)
{
    EXPECT_EQ(Read(KESTRUNE_FIXTURE_E4), "found \"" KESTRUNE_VERSION "\"");
    // This file has a resource but nothing under the default 040904E4 path, so the answer is "no
    // value" and not "no resource". The next check finds the version in the same file under
    // 040904B0.
    EXPECT_EQ(Read(KESTRUNE_FIXTURE_B0), "no value");
    EXPECT_EQ(Read(KESTRUNE_FIXTURE_B0, "\\StringFileInfo\\040904B0\\FileVersion"),
              "found \"" KESTRUNE_VERSION "\"");
    EXPECT_EQ(Read(KESTRUNE_FIXTURE_E4, "\\StringFileInfo\\040904E4\\NoSuchKey"), "no value");
    EXPECT_EQ(Read(KESTRUNE_FIXTURE_NONE), "no resource");
    EXPECT_EQ(Read(KESTRUNE_FIXTURE_BARE), "found \"" KESTRUNE_VERSION "\"");
}

TEST(VersionInfo, LookUpGivesAPointerIntoTheBufferAndTheTextsLength)
{
    // Starting from a nonzero value proves that the call writes the handle; with 0 here the check
    // below would pass even if it were left alone.
    std::uint32_t handle = 7;
    const std::uint32_t size = GetFileVersionInfoSizeA(KESTRUNE_FIXTURE_E4, &handle);
    EXPECT_EQ(handle, 0u);
    std::vector<std::uint8_t> buffer(size);
    // An assertion that stops the test, because the query below would otherwise work on a buffer
    // that was never filled.
    ASSERT_TRUE(GetFileVersionInfoA(KESTRUNE_FIXTURE_E4, 0, size, buffer.data()));
    void* value = nullptr;
    std::uint32_t length = 0;
    ASSERT_TRUE(VerQueryValueA(buffer.data(), kFileVersionPath, &value, &length));
    const char* text = static_cast<const char*>(value);
    // Both ends of the text must lie within the buffer, so the pointer is good only as long as the
    // buffer lives.
    EXPECT_GE(text, reinterpret_cast<const char*>(buffer.data()));
    EXPECT_LE(text + length, reinterpret_cast<const char*>(buffer.data() + buffer.size()));
    EXPECT_STREQ(text, KESTRUNE_VERSION);
    // sizeof a string literal counts the terminating zero, and so does the returned length: a
    // version of seven characters gives 8.
    EXPECT_EQ(length, sizeof KESTRUNE_VERSION);
}

TEST(VersionInfo, ResourceCarriesTheWholeStringTable)
{
    // The two empty texts matter: a key that is present with an empty value must still count as
    // found.
    const std::pair<const char*, const char*> table[] = {
        {"CompanyName", "Tervanis Inc."},
        {"FileDescription", "Kestrune Date Calculator"},
        {"FileVersion", KESTRUNE_VERSION},
        {"InternalName", "Kestrune Date Calculator"},
        {"LegalCopyright", ""},
        {"LegalTrademarks", "Kestrune is a trademark of Tervanis Inc."},
        {"OriginalFilename", "Kestrune Date Calculator"},
        {"ProductName", "Kestrune"},
        {"ProductVersion", "1.0.0.0"},
        {"Comments", ""},
    };
    for (const auto& [key, text] : table)
        EXPECT_EQ(Read(KESTRUNE_FIXTURE_E4, std::string("\\StringFileInfo\\040904E4\\") + key),
                  "found \"" + std::string(text) + "\"");

    const std::uint32_t size = GetFileVersionInfoSizeA(KESTRUNE_FIXTURE_E4, nullptr);
    std::vector<std::uint8_t> buffer(size);
    ASSERT_TRUE(GetFileVersionInfoA(KESTRUNE_FIXTURE_E4, 0, size, buffer.data()));
    void* value = nullptr;
    std::uint32_t length = 0;
    ASSERT_TRUE(VerQueryValueA(buffer.data(), "\\VarFileInfo\\Translation", &value, &length));
    // The four bytes read below need this length; it also means that the resource lists exactly
    // one pair.
    ASSERT_EQ(length, 4u);
    const auto* pair = static_cast<const std::uint8_t*>(value);
    // The bytes are put together low byte first: 0x09 and 0x04 give 0x09 | 0x0400 = 0x0409.
    EXPECT_EQ(pair[0] | pair[1] << 8, 0x0409);
    // With the word before it this spells 040904E4, the table name used in the look-up paths.
    EXPECT_EQ(pair[2] | pair[3] << 8, 0x04E4);
}

TEST(VersionInfo, SizesAgree)
{
    const std::uintmax_t blob = std::filesystem::file_size(KESTRUNE_VERSION_BLOB);
    const std::uint32_t size = GetFileVersionInfoSizeA(KESTRUNE_FIXTURE_E4, nullptr);
    EXPECT_EQ(size, blob);
    EXPECT_EQ(GetFileVersionInfoSizeA(KESTRUNE_FIXTURE_B0, nullptr), blob);

    // A larger buffer gets the resource and zeros after it.
    std::vector<std::uint8_t> larger(size + 8, 0xAA);
    // The 0xAA filling makes untouched bytes show, so the zeros found in the last eight must have
    // been written by the call.
    ASSERT_TRUE(GetFileVersionInfoA(KESTRUNE_FIXTURE_E4, 0, size + 8, larger.data()));
    EXPECT_EQ(std::vector<std::uint8_t>(larger.begin(), larger.begin() + size),
              ReadFile(KESTRUNE_VERSION_BLOB));
    EXPECT_EQ(std::vector<std::uint8_t>(larger.begin() + size, larger.end()),
              std::vector<std::uint8_t>(8, 0));

    // A smaller one gets nothing, and is left so that a look-up fails.
    std::vector<std::uint8_t> smaller(size - 1, 0xAA);
    // One byte short is the closest failing case. The buffer must come back all zeros, with no
    // 0xAA and no part of the resource left in it.
    EXPECT_FALSE(GetFileVersionInfoA(KESTRUNE_FIXTURE_E4, 0, size - 1, smaller.data()));
    EXPECT_EQ(smaller, std::vector<std::uint8_t>(size - 1, 0));
    void* value = nullptr;
    EXPECT_FALSE(VerQueryValueA(smaller.data(), kFileVersionPath, &value, nullptr));
}

TEST(VersionInfo, RunningProgramReadsItsOwnFile)
{
    const std::optional<std::string> self = platform::ProgramFilePath();
    ASSERT_TRUE(self);
    // Makes sure the path names this test program before its resource is read.
    EXPECT_EQ(std::filesystem::path(*self).filename(), "platform_tests");
    // The build adds the program's resource to this test program too.
    EXPECT_EQ(Read(*self), "found \"" KESTRUNE_VERSION "\"");
}

TEST(VersionInfo, WhatIsNotAReadableProgramFileHasNoResource)
{
    const TempFile empty;
    const TempFile text(std::vector<std::uint8_t>{'#', '!', '/', 'b', 'i', 'n', '\n'});
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const TempFile pipe;
    // Only the name is wanted: mkfifo fails if something already exists at that path.
    std::filesystem::remove(pipe.Path());
    ASSERT_EQ(::mkfifo(pipe.Name().c_str(), 0600), 0);  // opening it must not wait for a writer

    const std::string missing = empty.Name() + "-missing";
    for (const std::string& file : {empty.Name(), text.Name(), folder.string(), pipe.Name(), missing,
                                    std::string()}) {
        EXPECT_EQ(Read(file), "no resource") << file;
        EXPECT_EQ(GetFileVersionInfoSizeA(file.c_str(), nullptr), 0u) << file;
        std::vector<std::uint8_t> buffer(64, 0xAA);
        EXPECT_FALSE(GetFileVersionInfoA(file.c_str(), 0, 64, buffer.data())) << file;
    }
    // Null arguments must fail like unreadable files do: first a null name in both calls, then a
    // null buffer with a file that does have a resource.
    EXPECT_EQ(GetFileVersionInfoSizeA(nullptr, nullptr), 0u);
    std::vector<std::uint8_t> buffer(64);
    EXPECT_FALSE(GetFileVersionInfoA(nullptr, 0, 64, buffer.data()));
    EXPECT_FALSE(GetFileVersionInfoA(KESTRUNE_FIXTURE_E4, 0, 64, nullptr));
}

TEST(VersionInfo, EveryCutOfAFixtureHasNoResource)
{
    const std::vector<std::uint8_t> bytes = ReadFile(KESTRUNE_FIXTURE_BARE);
    const TempFile file(bytes);
    // Proves that the uncut copy is readable; without this, the failures in the loop could have
    // another cause.
    ASSERT_GT(GetFileVersionInfoSizeA(file.Name().c_str(), nullptr), 0u);
    // The section header table is the file's last part, so every cut loses it.
    std::size_t cuts = 0;
    // The size is tested before it is decremented, so the unsigned counter ends cleanly at a cut
    // to 0. A file of 3 bytes would be cut to 2, 1 and 0, three cuts in all.
    for (std::size_t size = bytes.size(); size-- > 0; ++cuts) {
        // Sizes only go down, so the same file can be shortened again without writing its bytes
        // anew.
        std::filesystem::resize_file(file.Path(), size);
        ASSERT_EQ(Read(file.Name()), "no resource") << "cut to " << size;
    }
    EXPECT_EQ(cuts, bytes.size());
}

}  // namespace

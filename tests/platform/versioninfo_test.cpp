#include "platform/versioninfo.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace {

using platform::GetFileVersionInfoA;
using platform::GetFileVersionInfoSizeA;
using platform::VerQueryValueA;
using testfiles::ReadFile;
using testfiles::TempFile;

constexpr char kFileVersionPath[] = "\\StringFileInfo\\040904E4\\FileVersion";

// The way the About box reads a file: its FileVersion text, "" when the
// look-up fails, nothing when the file has no resource.
std::optional<std::string> FileVersionOf(const std::string& file, const char* path = kFileVersionPath)
{
    std::uint32_t handle = 7;
    const std::uint32_t size = GetFileVersionInfoSizeA(file.c_str(), &handle);
    EXPECT_EQ(handle, 0u);
    if (size == 0)
        return std::nullopt;
    std::vector<std::uint8_t> buffer(size);
    if (!GetFileVersionInfoA(file.c_str(), 0, size, buffer.data()))
        return "";
    void* value = nullptr;
    std::uint32_t length = 0;
    if (!VerQueryValueA(buffer.data(), path, &value, &length))
        return "";
    const char* text = static_cast<const char*>(value);
    EXPECT_GE(text, reinterpret_cast<const char*>(buffer.data()));
    EXPECT_LE(text + length, reinterpret_cast<const char*>(buffer.data() + buffer.size()));
    EXPECT_EQ(std::strlen(text) + 1, length);
    return std::string(text);
}

TEST(VersionInfo, FixturesGiveVersionFailedLookUpOrNoResource)
{
    EXPECT_EQ(FileVersionOf(KESTRUNE_FIXTURE_E4), "1.0.0.3");
    EXPECT_EQ(FileVersionOf(KESTRUNE_FIXTURE_B0), "");
    EXPECT_EQ(FileVersionOf(KESTRUNE_FIXTURE_B0, "\\StringFileInfo\\040904B0\\FileVersion"),
              "1.0.0.3");
    EXPECT_EQ(FileVersionOf(KESTRUNE_FIXTURE_NONE), std::nullopt);
    EXPECT_EQ(FileVersionOf(KESTRUNE_FIXTURE_ELF32_BIG), "1.0.0.3");
    EXPECT_EQ(FileVersionOf(KESTRUNE_FIXTURE_ELF64_BIG), "1.0.0.3");
    EXPECT_EQ(FileVersionOf(KESTRUNE_FIXTURE_ELF64_LITTLE), "1.0.0.3");
}

TEST(VersionInfo, ResourceCarriesTheWholeStringTable)
{
    const std::uint32_t size = GetFileVersionInfoSizeA(KESTRUNE_FIXTURE_E4, nullptr);
    std::vector<std::uint8_t> buffer(size);
    ASSERT_TRUE(GetFileVersionInfoA(KESTRUNE_FIXTURE_E4, 0, size, buffer.data()));
    const std::pair<const char*, const char*> table[] = {
        {"CompanyName", "Tervanis Inc."},
        {"FileDescription", "Kestrune Date Calculator"},
        {"FileVersion", "1.0.0.3"},
        {"InternalName", "Kestrune Date Calculator"},
        {"LegalCopyright", ""},
        {"LegalTrademarks", "Kestrune is a trademark of Tervanis Inc."},
        {"OriginalFilename", "Kestrune Date Calculator"},
        {"ProductName", "Kestrune"},
        {"ProductVersion", "1.0.0.0"},
        {"Comments", ""},
    };
    for (const auto& [key, text] : table) {
        void* value = nullptr;
        std::uint32_t length = 0;
        const std::string path = std::string("\\StringFileInfo\\040904E4\\") + key;
        ASSERT_TRUE(VerQueryValueA(buffer.data(), path.c_str(), &value, &length)) << key;
        EXPECT_STREQ(static_cast<const char*>(value), text) << key;
    }
    void* value = nullptr;
    std::uint32_t length = 0;
    ASSERT_TRUE(VerQueryValueA(buffer.data(), "\\VarFileInfo\\Translation", &value, &length));
    ASSERT_EQ(length, 4u);
    const auto* pair = static_cast<const std::uint8_t*>(value);
    EXPECT_EQ(pair[0] | pair[1] << 8, 0x0409);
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
    ASSERT_TRUE(GetFileVersionInfoA(KESTRUNE_FIXTURE_E4, 0, size + 8, larger.data()));
    EXPECT_EQ(std::vector<std::uint8_t>(larger.begin(), larger.begin() + size),
              ReadFile(KESTRUNE_VERSION_BLOB));
    EXPECT_EQ(std::vector<std::uint8_t>(larger.begin() + size, larger.end()),
              std::vector<std::uint8_t>(8, 0));

    // A smaller one gets nothing, and is left so that a look-up fails.
    std::vector<std::uint8_t> smaller(size - 1, 0xAA);
    EXPECT_FALSE(GetFileVersionInfoA(KESTRUNE_FIXTURE_E4, 0, size - 1, smaller.data()));
    EXPECT_EQ(smaller, std::vector<std::uint8_t>(size - 1, 0));
    void* value = nullptr;
    EXPECT_FALSE(VerQueryValueA(smaller.data(), kFileVersionPath, &value, nullptr));
}

TEST(VersionInfo, RunningProgramReadsItsOwnFile)
{
    const std::string self = platform::RunningProgramFile();
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(std::filesystem::path(self).is_absolute()) << self;
    EXPECT_EQ(std::filesystem::path(self).filename(), "platform_tests");
    // The build adds the program's resource to this test program too.
    EXPECT_EQ(FileVersionOf(self), "1.0.0.3");
}

TEST(VersionInfo, WhatIsNotAReadableProgramFileHasNoResource)
{
    const TempFile empty;
    const TempFile text(std::vector<std::uint8_t>{'#', '!', '/', 'b', 'i', 'n', '\n'});
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const TempFile pipe;
    std::filesystem::remove(pipe.Path());
    ASSERT_EQ(::mkfifo(pipe.Name().c_str(), 0600), 0);  // opening it must not wait for a writer

    const std::string missing = empty.Name() + "-missing";
    for (const std::string& file : {empty.Name(), text.Name(), folder.string(), pipe.Name(), missing,
                                    std::string()}) {
        EXPECT_EQ(GetFileVersionInfoSizeA(file.c_str(), nullptr), 0u) << file;
        std::vector<std::uint8_t> buffer(64, 0xAA);
        EXPECT_FALSE(GetFileVersionInfoA(file.c_str(), 0, 64, buffer.data())) << file;
    }
    EXPECT_EQ(GetFileVersionInfoSizeA(nullptr, nullptr), 0u);
    std::vector<std::uint8_t> buffer(64);
    EXPECT_FALSE(GetFileVersionInfoA(nullptr, 0, 64, buffer.data()));
    EXPECT_FALSE(GetFileVersionInfoA(KESTRUNE_FIXTURE_E4, 0, 64, nullptr));
}

TEST(VersionInfo, EveryCutOfAFixtureHasNoResource)
{
    for (const char* fixture : {KESTRUNE_FIXTURE_ELF64_LITTLE, KESTRUNE_FIXTURE_ELF32_BIG}) {
        const std::vector<std::uint8_t> bytes = ReadFile(fixture);
        const TempFile file(bytes);
        ASSERT_GT(GetFileVersionInfoSizeA(file.Name().c_str(), nullptr), 0u) << fixture;
        // The section header table is the file's last part, so every cut loses it.
        for (std::size_t size = bytes.size(); size-- > 0;) {
            std::filesystem::resize_file(file.Path(), size);
            ASSERT_EQ(GetFileVersionInfoSizeA(file.Name().c_str(), nullptr), 0u)
                << fixture << " cut to " << size;
        }
    }
}

}  // namespace

#include "platform/elfsection.h"

#include "platform/versioninfo.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>

namespace {

using platform::elf::FindSection;
using testfiles::ReadFile;

constexpr std::string_view kSection = platform::kVersionSectionName;

// Fields of the 64-bit little-endian fixture, for changing them in place.
std::uint64_t Get(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t width)
{
    std::uint64_t v = 0;
    for (std::size_t i = width; i-- > 0;)
        v = v << 8 | b[at + i];
    return v;
}

void Put(std::vector<std::uint8_t>& b, std::size_t at, std::size_t width, std::uint64_t v)
{
    for (std::size_t i = 0; i < width; ++i, v >>= 8)
        b[at + i] = static_cast<std::uint8_t>(v & 0xFF);
}

struct Elf64 {
    explicit Elf64(std::vector<std::uint8_t>& bytes) : b(bytes) {}
    std::size_t Shoff() const { return Get(b, 0x28, 8); }
    std::size_t Count() const { return Get(b, 0x3C, 2); }
    std::size_t StringsIndex() const { return Get(b, 0x3E, 2); }
    std::size_t Header(std::size_t i) const { return Shoff() + 64 * i; }
    // The index of the section whose contents start at `offset`.
    std::size_t IndexAt(std::uint64_t offset) const
    {
        for (std::size_t i = 1; i < Count(); ++i)
            if (Get(b, Header(i) + 24, 8) == offset && Get(b, Header(i) + 4, 4) != 8)
                return i;
        ADD_FAILURE() << "no section at " << offset;
        return 0;
    }
    std::vector<std::uint8_t>& b;
};

// What readelf says of the section: its offset and size in the file.
std::optional<platform::elf::Extent> ReadelfSection(const std::string& file)
{
    const std::string command = std::string(KESTRUNE_READELF) + " -S -W '" + file + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        return std::nullopt;
    char line[512];
    while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
        // "  [27] .kestrune_version PROGBITS  0000000000000000 003037 00000a ..."
        std::istringstream fields(line);
        std::string index, name, type, address, offset, size;
        fields >> index;
        if (index == "[")
            fields >> index;  // "[ 1]" is split by its blank
        fields >> name >> type >> address >> offset >> size;
        if (name == kSection)
            return platform::elf::Extent{std::stoull(offset, nullptr, 16),
                                         std::stoull(size, nullptr, 16)};
    }
    return std::nullopt;
}

TEST(ElfSection, FindsTheSectionWhereReadelfDoes)
{
    const std::vector<std::uint8_t> blob = ReadFile(KESTRUNE_VERSION_BLOB);
    for (const char* file : {KESTRUNE_FIXTURE_E4, KESTRUNE_FIXTURE_B0, KESTRUNE_FIXTURE_BARE}) {
        const std::vector<std::uint8_t> bytes = ReadFile(file);
        const auto ours = FindSection(bytes, kSection);
        const auto theirs = ReadelfSection(file);
        ASSERT_TRUE(theirs) << "readelf does not list the section in " << file;
        ASSERT_TRUE(ours) << file;
        EXPECT_EQ(ours->offset, theirs->offset) << file;
        EXPECT_EQ(ours->size, theirs->size) << file;
        if (file != std::string(KESTRUNE_FIXTURE_B0)) {
            const std::vector<std::uint8_t> contents(bytes.begin() + ours->offset,
                                                     bytes.begin() + ours->offset + ours->size);
            EXPECT_EQ(contents, blob) << file;
        }
    }
    EXPECT_FALSE(ReadelfSection(KESTRUNE_FIXTURE_NONE));
    EXPECT_FALSE(FindSection(ReadFile(KESTRUNE_FIXTURE_NONE), kSection));
}

TEST(ElfSection, MatchesTheWholeName)
{
    const std::vector<std::uint8_t> bytes = ReadFile(KESTRUNE_FIXTURE_E4);
    EXPECT_FALSE(FindSection(bytes, kSection.substr(0, kSection.size() - 1)));
    EXPECT_FALSE(FindSection(bytes, std::string(kSection) + "x"));
    EXPECT_TRUE(FindSection(bytes, ".text"));
}

// A copy of exactly `size` bytes, so that a read past it is a reported fault.
std::optional<platform::elf::Extent> FindInExactCopy(const std::vector<std::uint8_t>& bytes,
                                                     std::size_t size)
{
    const std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[size]);
    std::memcpy(copy.get(), bytes.data(), size);
    return FindSection(std::span<const std::uint8_t>(copy.get(), size), kSection);
}

TEST(ElfSection, EveryCutOfTheFileStaysInsideIt)
{
    const std::vector<std::uint8_t> bytes = ReadFile(KESTRUNE_FIXTURE_BARE);
    ASSERT_TRUE(FindInExactCopy(bytes, bytes.size()));
    std::size_t cuts = 0;
    for (std::size_t size = 0; size < bytes.size(); ++size, ++cuts) {
        const auto found = FindInExactCopy(bytes, size);
        if (found) {
            EXPECT_LE(found->offset + found->size, size) << "cut to " << size;
        }
    }
    EXPECT_EQ(cuts, bytes.size());
}

TEST(ElfSection, ProgramCutInItsHeaderTableHasNoResource)
{
    // The section header table is the program file's last part.
    std::vector<std::uint8_t> bytes = ReadFile(KESTRUNE_FIXTURE_E4);
    const std::size_t tableStart = Elf64(bytes).Shoff();
    ASSERT_LT(tableStart, bytes.size());
    const testfiles::TempFile file(bytes);
    ASSERT_GT(platform::GetFileVersionInfoSizeA(file.Name().c_str(), nullptr), 0u);
    for (std::size_t size = bytes.size(); size-- > tableStart - 16;) {
        std::filesystem::resize_file(file.Path(), size);
        ASSERT_EQ(platform::GetFileVersionInfoSizeA(file.Name().c_str(), nullptr), 0u) << size;
    }
}

struct Damage {
    const char* what;
    std::function<void(Elf64&, std::size_t ours)> apply;
};

const Damage kDamages[] = {
    {"not ELF", [](Elf64& e, std::size_t) { e.b[1] = 'X'; }},
    {"unknown class", [](Elf64& e, std::size_t) { e.b[4] = 3; }},
    {"32-bit class", [](Elf64& e, std::size_t) { e.b[4] = 1; }},
    {"unknown byte order", [](Elf64& e, std::size_t) { e.b[5] = 0; }},
    {"big-endian", [](Elf64& e, std::size_t) { e.b[5] = 2; }},
    {"another machine", [](Elf64& e, std::size_t) { Put(e.b, 0x12, 2, 183); }},
    {"header table beyond the file", [](Elf64& e, std::size_t) { Put(e.b, 0x28, 8, e.b.size()); }},
    {"header table offset wraps", [](Elf64& e, std::size_t) { Put(e.b, 0x28, 8, ~0ull - 63); }},
    {"no header table", [](Elf64& e, std::size_t) { Put(e.b, 0x28, 8, 0); }},
    {"headers too small", [](Elf64& e, std::size_t) { Put(e.b, 0x3A, 2, 63); }},
    {"more headers than the file holds", [](Elf64& e, std::size_t) { Put(e.b, 0x3C, 2, 0xFEFF); }},
    {"extended count of zero",
     [](Elf64& e, std::size_t) {
         Put(e.b, 0x3C, 2, 0);
         Put(e.b, e.Header(0) + 32, 8, 0);
     }},
    {"extended count too large",
     [](Elf64& e, std::size_t) {
         Put(e.b, 0x3C, 2, 0);
         Put(e.b, e.Header(0) + 32, 8, 1ull << 60);
     }},
    {"name table index past the table", [](Elf64& e, std::size_t) { Put(e.b, 0x3E, 2, e.Count()); }},
    {"name table index zero", [](Elf64& e, std::size_t) { Put(e.b, 0x3E, 2, 0); }},
    {"extended name table index past the table",
     [](Elf64& e, std::size_t) {
         Put(e.b, 0x3E, 2, 0xFFFF);
         Put(e.b, e.Header(0) + 40, 4, 0xFFFFFFFF);
     }},
    {"name table beyond the file",
     [](Elf64& e, std::size_t) { Put(e.b, e.Header(e.StringsIndex()) + 24, 8, e.b.size()); }},
    {"name table without contents",
     [](Elf64& e, std::size_t) { Put(e.b, e.Header(e.StringsIndex()) + 4, 4, 8); }},
    {"name cut before its terminator",
     [](Elf64& e, std::size_t ours) {
         const std::uint64_t name = Get(e.b, e.Header(ours), 4);
         Put(e.b, e.Header(e.StringsIndex()) + 32, 8, name + kSection.size());
     }},
    {"name offset past the name table",
     [](Elf64& e, std::size_t ours) { Put(e.b, e.Header(ours), 4, 0xFFFFFFFF); }},
    {"contents beyond the file",
     [](Elf64& e, std::size_t ours) { Put(e.b, e.Header(ours) + 24, 8, e.b.size() - 2); }},
    {"contents offset wraps",
     [](Elf64& e, std::size_t ours) { Put(e.b, e.Header(ours) + 24, 8, ~0ull - 15); }},
    {"size wraps", [](Elf64& e, std::size_t ours) { Put(e.b, e.Header(ours) + 32, 8, ~0ull); }},
    {"no contents in the file", [](Elf64& e, std::size_t ours) { Put(e.b, e.Header(ours) + 4, 4, 8); }},
};

TEST(ElfSection, DamagedHeadersFindNothing)
{
    const std::vector<std::uint8_t> good = ReadFile(KESTRUNE_FIXTURE_E4);
    ASSERT_EQ(good[4], 2) << "the checks below assume a 64-bit fixture";
    ASSERT_EQ(good[5], 1) << "the checks below assume a little-endian fixture";
    const auto section = FindSection(good, kSection);
    ASSERT_TRUE(section);
    std::vector<std::uint8_t> scratch = good;
    const std::size_t ours = Elf64(scratch).IndexAt(section->offset);

    testfiles::TempFile file;
    for (const Damage& d : kDamages) {
        std::vector<std::uint8_t> bad = good;
        Elf64 elf(bad);
        d.apply(elf, ours);
        EXPECT_FALSE(FindInExactCopy(bad, bad.size())) << d.what;
        file.Write(bad);
        EXPECT_EQ(platform::GetFileVersionInfoSizeA(file.Name().c_str(), nullptr), 0u) << d.what;
    }
}

TEST(ElfSection, SectionShorterThanItsResourceHoldsNone)
{
    std::vector<std::uint8_t> bytes = ReadFile(KESTRUNE_FIXTURE_E4);
    const auto section = FindSection(bytes, kSection);
    ASSERT_TRUE(section);
    Elf64 elf(bytes);
    const std::size_t sizeField = elf.Header(elf.IndexAt(section->offset)) + 32;
    const testfiles::TempFile file(bytes);
    for (std::uint64_t size = 0; size < section->size; ++size) {
        std::vector<std::uint8_t> field(8);
        Put(field, 0, 8, size);
        file.Patch(sizeField, field);
        ASSERT_EQ(platform::GetFileVersionInfoSizeA(file.Name().c_str(), nullptr), 0u) << size;
    }
}

TEST(ElfSection, ReadsCountAndNameTableFromSectionZeroWhenExtended)
{
    std::vector<std::uint8_t> bytes = ReadFile(KESTRUNE_FIXTURE_E4);
    const auto expected = FindSection(bytes, kSection);
    ASSERT_TRUE(expected);
    Elf64 elf(bytes);
    Put(bytes, elf.Header(0) + 32, 8, elf.Count());
    Put(bytes, elf.Header(0) + 40, 4, elf.StringsIndex());
    Put(bytes, 0x3C, 2, 0);
    Put(bytes, 0x3E, 2, 0xFFFF);
    const auto found = FindSection(bytes, kSection);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->offset, expected->offset);
}

}  // namespace

// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "platform/elfsection.h"

#include "platform/versioninfo.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>

#include <elf.h>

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
    // Stores the lowest byte first, the reverse of Get. Bits of v above the given width are
    // dropped.
    for (std::size_t i = 0; i < width; ++i, v >>= 8)
        b[at + i] = static_cast<std::uint8_t>(v & 0xFF);
}

// A field of the file header or of a section header: where it lies in its
// structure and how wide it is.
struct Field {
    std::size_t at;
    std::size_t width;
};
// The positions come from the Elf64 structures, so they hold for a 64-bit file only.
constexpr Field kMachine{offsetof(Elf64_Ehdr, e_machine), sizeof(Elf64_Half)};
constexpr Field kHeaderTable{offsetof(Elf64_Ehdr, e_shoff), sizeof(Elf64_Off)};
constexpr Field kHeaderSize{offsetof(Elf64_Ehdr, e_shentsize), sizeof(Elf64_Half)};
constexpr Field kHeaderCount{offsetof(Elf64_Ehdr, e_shnum), sizeof(Elf64_Half)};
constexpr Field kNameTableIndex{offsetof(Elf64_Ehdr, e_shstrndx), sizeof(Elf64_Half)};
constexpr Field kName{offsetof(Elf64_Shdr, sh_name), sizeof(Elf64_Word)};
constexpr Field kType{offsetof(Elf64_Shdr, sh_type), sizeof(Elf64_Word)};
constexpr Field kOffset{offsetof(Elf64_Shdr, sh_offset), sizeof(Elf64_Off)};
constexpr Field kSize{offsetof(Elf64_Shdr, sh_size), sizeof(Elf64_Xword)};
constexpr Field kLink{offsetof(Elf64_Shdr, sh_link), sizeof(Elf64_Word)};

// A view for editing a caller's vector in place: writes go straight into it, so the vector must
// outlive the view. Calls without an index address the file header, and calls with one address
// that section's header. The members hide the free Get and Put, hence the leading :: inside them.
struct Elf64 {
    explicit Elf64(std::vector<std::uint8_t>& bytes) : b(bytes) {}
    std::uint64_t Get(Field field) const { return ::Get(b, field.at, field.width); }
    void Put(Field field, std::uint64_t v) { ::Put(b, field.at, field.width, v); }
    // A field of section i's header.
    std::uint64_t Get(std::size_t i, Field field) const
    {
        // The header's place is worked out afresh on each call from the file header's current
        // table offset. Once kHeaderTable has been changed, indexed calls go to the new place.
        return ::Get(b, Header(i) + field.at, field.width);
    }
    void Put(std::size_t i, Field field, std::uint64_t v)
    {
        ::Put(b, Header(i) + field.at, field.width, v);
    }
    std::size_t Shoff() const { return Get(kHeaderTable); }
    // The raw field of the file header. It does not follow the extended form, so it gives 0 once
    // the count has been moved to section 0.
    std::size_t Count() const { return Get(kHeaderCount); }
    std::size_t StringsIndex() const { return Get(kNameTableIndex); }
    // Steps by the structure's own size, 64 bytes, and not by the file's kHeaderSize field, so
    // damaging that field does not move the headers seen here.
    std::size_t Header(std::size_t i) const { return Shoff() + sizeof(Elf64_Shdr) * i; }
    // The index of the section whose contents start at `offset`.
    std::size_t IndexAt(std::uint64_t offset) const
    {
        // Index 0 is the reserved null header, so the search starts at 1. A SHT_NOBITS section
        // takes no bytes in the file, so its offset may equal that of a section with real contents
        // and must not be taken for it.
        for (std::size_t i = 1; i < Count(); ++i)
            if (Get(i, kOffset) == offset && Get(i, kType) != SHT_NOBITS)
                return i;
        // Marks the test as failed but does not stop it; the caller goes on with index 0.
        ADD_FAILURE() << "no section at " << offset;
        return 0;
    }
    std::vector<std::uint8_t>& b;
};

// What readelf says of the section: its offset and size in the file.
std::optional<platform::elf::Extent> ReadelfSection(const std::string& file)
{
    // -W keeps each section on one line, which the parsing below relies on. The quotes keep a path
    // with blanks in one piece.
    const std::string command = std::string(KESTRUNE_READELF) + " -S -W '" + file + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        return std::nullopt;
    char line[512];
    while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
        // "  [27] .kestrune_version PROGBITS  0000000000000000 003037 00000a ..."
        std::istringstream fields(line);
        // Fresh strings for each line, so a short line leaves the later ones empty instead of
        // keeping values from the line before.
        std::string index, name, type, address, offset, size;
        fields >> index;
        if (index == "[")
            fields >> index;  // "[ 1]" is split by its blank
        fields >> name >> type >> address >> offset >> size;
        // readelf prints both numbers in hexadecimal without a prefix, so the base is given:
        // 003037 is 12343 and 00000a is 10.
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
        // Both results are asserted before they are dereferenced below.
        ASSERT_TRUE(theirs) << "readelf does not list the section in " << file;
        ASSERT_TRUE(ours) << file;
        EXPECT_EQ(ours->offset, theirs->offset) << file;
        EXPECT_EQ(ours->size, theirs->size) << file;
        // The conversion to std::string makes this compare the text of the paths and not two
        // pointers. The B0 fixture is checked for place and size only, not against the blob.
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
    // One character too few, then one too many: neither a prefix nor a longer name may match. The
    // .text look-up shows that the same bytes can be searched at all.
    EXPECT_FALSE(FindSection(bytes, kSection.substr(0, kSection.size() - 1)));
    EXPECT_FALSE(FindSection(bytes, std::string(kSection) + "x"));
    EXPECT_TRUE(FindSection(bytes, ".text"));
}

// A copy of exactly `size` bytes, so that a read past it is a reported fault.
std::optional<platform::elf::Extent> FindInExactCopy(const std::vector<std::uint8_t>& bytes,
                                                     std::size_t size)
{
    // size must not exceed bytes.size(), as the copy below reads that many bytes. The result holds
    // numbers and no pointers, so it stays valid after this memory is freed.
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
        // A cut may still leave the section findable, so finding it is no failure; only an extent
        // that ends past the cut is.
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
    // The whole file must yield a resource first, or the zeros expected below would prove nothing.
    ASSERT_GT(platform::GetFileVersionInfoSizeA(file.Name().c_str(), nullptr), 0u);
    // Runs from one byte short of the full size down to 16 bytes before the table. With 1000 bytes
    // and a table at 900, the sizes are 999 to 884. Going downwards matters: the one file is only
    // ever shortened, whereas growing it again would fill in zeros.
    for (std::size_t size = bytes.size(); size-- > tableStart - 16;) {
        std::filesystem::resize_file(file.Path(), size);
        ASSERT_EQ(platform::GetFileVersionInfoSizeA(file.Name().c_str(), nullptr), 0u) << size;
    }
}

// One way to spoil the fixture: `what` names it in failure messages, and `apply` edits a copy,
// given the index of the version section.
struct Damage {
    const char* what;
    std::function<void(Elf64&, std::size_t ours)> apply;
};

// An offset that wraps past the top of 64 bits when `size` is added to it.
constexpr std::uint64_t WrapsWith(std::uint64_t size) { return ~0ull - size + 2; }

// The wrapping entries aim at a check that merely adds offset and size. WrapsWith(64) is 2^64 -
// 63, and adding 64 gives 1, which looks well inside the file.
const Damage kDamages[] = {
    {"not ELF", [](Elf64& e, std::size_t) { e.b[EI_MAG1] = 'X'; }},
    {"unknown class", [](Elf64& e, std::size_t) { e.b[EI_CLASS] = ELFCLASSNUM; }},
    {"32-bit class", [](Elf64& e, std::size_t) { e.b[EI_CLASS] = ELFCLASS32; }},
    {"unknown byte order", [](Elf64& e, std::size_t) { e.b[EI_DATA] = ELFDATANONE; }},
    {"big-endian", [](Elf64& e, std::size_t) { e.b[EI_DATA] = ELFDATA2MSB; }},
    {"another machine", [](Elf64& e, std::size_t) { e.Put(kMachine, EM_AARCH64); }},
    {"header table beyond the file", [](Elf64& e, std::size_t) { e.Put(kHeaderTable, e.b.size()); }},
    {"header table offset wraps",
     [](Elf64& e, std::size_t) { e.Put(kHeaderTable, WrapsWith(sizeof(Elf64_Shdr))); }},
    {"no header table", [](Elf64& e, std::size_t) { e.Put(kHeaderTable, 0); }},
    {"headers too small", [](Elf64& e, std::size_t) { e.Put(kHeaderSize, sizeof(Elf64_Shdr) - 1); }},
    // The largest count below the reserved indices.
    {"more headers than the file holds",
     [](Elf64& e, std::size_t) { e.Put(kHeaderCount, SHN_LORESERVE - 1); }},
    // A count of 0 says the count is section 0's size.
    {"extended count of zero",
     [](Elf64& e, std::size_t) {
         e.Put(kHeaderCount, 0);
         e.Put(0, kSize, 0);
     }},
    {"extended count too large",
     [](Elf64& e, std::size_t) {
         e.Put(kHeaderCount, 0);
         // 2^60 headers of 64 bytes make 2^66 bytes, which is 0 in 64-bit arithmetic, so a plain
         // multiplication would see an empty table.
         e.Put(0, kSize, 1ull << 60);
     }},
    {"name table index past the table", [](Elf64& e, std::size_t) { e.Put(kNameTableIndex, e.Count()); }},
    {"name table index zero", [](Elf64& e, std::size_t) { e.Put(kNameTableIndex, 0); }},
    // SHN_XINDEX says the index is section 0's link.
    {"extended name table index past the table",
     [](Elf64& e, std::size_t) {
         e.Put(kNameTableIndex, SHN_XINDEX);
         e.Put(0, kLink, 0xFFFFFFFF);
     }},
    {"name table beyond the file",
     [](Elf64& e, std::size_t) { e.Put(e.StringsIndex(), kOffset, e.b.size()); }},
    {"name table without contents",
     [](Elf64& e, std::size_t) { e.Put(e.StringsIndex(), kType, SHT_NOBITS); }},
    {"name cut before its terminator",
     [](Elf64& e, std::size_t ours) {
         // Ends the name table right after the name's last character. A name of 17 characters at
         // 100 gives a size of 117, so the terminator at 117 is the first byte outside.
         e.Put(e.StringsIndex(), kSize, e.Get(ours, kName) + kSection.size());
     }},
    {"name offset past the name table",
     [](Elf64& e, std::size_t ours) { e.Put(ours, kName, 0xFFFFFFFF); }},
    {"contents beyond the file",
     [](Elf64& e, std::size_t ours) { e.Put(ours, kOffset, e.b.size() - 2); }},
    {"contents offset wraps",
     [](Elf64& e, std::size_t ours) { e.Put(ours, kOffset, WrapsWith(e.Get(ours, kSize))); }},
    {"size wraps", [](Elf64& e, std::size_t ours) { e.Put(ours, kSize, ~0ull); }},
    {"no contents in the file", [](Elf64& e, std::size_t ours) { e.Put(ours, kType, SHT_NOBITS); }},
};

TEST(ElfSection, DamagedHeadersFindNothing)
{
    const std::vector<std::uint8_t> good = ReadFile(KESTRUNE_FIXTURE_E4);
    ASSERT_EQ(good[EI_CLASS], ELFCLASS64) << "the checks below assume a 64-bit fixture";
    ASSERT_EQ(good[EI_DATA], ELFDATA2LSB) << "the checks below assume a little-endian fixture";
    const auto section = FindSection(good, kSection);
    ASSERT_TRUE(section);
    std::vector<std::uint8_t> scratch = good;
    // FindSection gives an extent and no index, so the index is recovered from the offset. The
    // view needs a vector it may change, hence the scratch copy.
    const std::size_t ours = Elf64(scratch).IndexAt(section->offset);

    testfiles::TempFile file;
    for (const Damage& d : kDamages) {
        // Each damage starts from the intact bytes, so none adds to the one before.
        std::vector<std::uint8_t> bad = good;
        Elf64 elf(bad);
        d.apply(elf, ours);
        EXPECT_FALSE(FindInExactCopy(bad, bad.size())) << d.what;
        // The same damage must also be refused when read from a file. Write truncates first, so
        // nothing of the previous case remains.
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
    // The position of the section's size field counted from the start of the file, as Patch needs
    // it.
    const std::size_t sizeField = elf.Header(elf.IndexAt(section->offset)) + kSize.at;
    const testfiles::TempFile file(bytes);
    // Stops one short of the true size, the first at which the resource is whole. Only the eight
    // bytes of the size field change from pass to pass.
    for (std::uint64_t size = 0; size < section->size; ++size) {
        std::vector<std::uint8_t> field(kSize.width);
        Put(field, 0, kSize.width, size);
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
    // Section 0 must be filled before the file header is changed, because Count and StringsIndex
    // read the very fields overwritten next. With 30 sections and names in 29, section 0 gets 30
    // and 29; in the other order it would get 0 and SHN_XINDEX.
    elf.Put(0, kSize, elf.Count());
    elf.Put(0, kLink, elf.StringsIndex());
    elf.Put(kHeaderCount, 0);
    elf.Put(kNameTableIndex, SHN_XINDEX);
    const auto found = FindSection(bytes, kSection);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->offset, expected->offset);
}

}  // namespace

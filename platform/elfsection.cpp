// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "platform/elfsection.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <elf.h>
#include <vector>

namespace platform::elf {

namespace {

// The file's structures are read as the native ones.
static_assert(std::endian::native == std::endian::little && sizeof(void*) == 8,
              "the program file is read as 64-bit little-endian ELF");

// a + b <= limit, without overflow.
bool FitsIn(std::uint64_t a, std::uint64_t b, std::uint64_t limit)
{
    return a <= limit && b <= limit - a;
}

class Reader {
public:
    Reader(const ReadAt& read, std::uint64_t fileSize) : read_(read), fileSize_(fileSize) {}

    // The file header of a 64-bit little-endian x86-64 ELF file with a
    // section header table.
    bool ReadHeader(Elf64_Ehdr& header)
    {
        if (!ReadStruct(0, header))
            return false;
        const unsigned char* id = header.e_ident;
        return std::memcmp(id, ELFMAG, SELFMAG) == 0 && id[EI_CLASS] == ELFCLASS64 &&
               id[EI_DATA] == ELFDATA2LSB && header.e_machine == EM_X86_64 &&
               header.e_shoff != 0 && header.e_shentsize >= sizeof(Elf64_Shdr);
    }

    bool ReadSection(const Elf64_Ehdr& header, std::uint64_t index, Elf64_Shdr& out)
    {
        // index < the section count, and the whole table was checked to fit
        // in the file before any section but the first is read.
        return ReadStruct(header.e_shoff + index * header.e_shentsize, out);
    }

    bool HasContents(const Elf64_Shdr& s) const
    {
        return s.sh_type != SHT_NOBITS && FitsIn(s.sh_offset, s.sh_size, fileSize_);
    }

    // Whether the name at `at` within the string table `strings` is `name`.
    bool NameIs(const Elf64_Shdr& strings, std::uint32_t at, std::string_view name)
    {
        const std::uint64_t wanted = name.size() + 1;  // with its terminator
        if (at >= strings.sh_size || wanted > strings.sh_size - at)
            return false;
        std::vector<std::uint8_t> bytes(wanted);
        if (!read_(strings.sh_offset + at, bytes))
            return false;
        return bytes.back() == 0 && std::memcmp(bytes.data(), name.data(), name.size()) == 0;
    }

private:
    template <typename T>
    bool ReadStruct(std::uint64_t at, T& out)
    {
        std::uint8_t bytes[sizeof(T)];
        if (!FitsIn(at, sizeof bytes, fileSize_) || !read_(at, bytes))
            return false;
        std::memcpy(&out, bytes, sizeof bytes);
        return true;
    }

    const ReadAt& read_;
    std::uint64_t fileSize_;
};

}  // namespace

std::optional<Extent> FindSection(const ReadAt& read, std::uint64_t fileSize,
                                  std::string_view name)
{
    Reader reader(read, fileSize);
    Elf64_Ehdr header;
    if (!reader.ReadHeader(header))
        return std::nullopt;

    // Files with very many sections keep their count and the string table's
    // index in section 0.
    Elf64_Shdr first;
    if (!reader.ReadSection(header, 0, first))
        return std::nullopt;
    const std::uint64_t count = header.e_shnum != 0 ? header.e_shnum : first.sh_size;
    const std::uint64_t strndx = header.e_shstrndx != SHN_XINDEX ? header.e_shstrndx : first.sh_link;
    // The whole table lies in the file, which also bounds the loop below.
    const std::uint64_t entsize = header.e_shentsize;
    if (count == 0 || count > fileSize / entsize || !FitsIn(header.e_shoff, count * entsize, fileSize))
        return std::nullopt;
    if (strndx == SHN_UNDEF || strndx >= count)
        return std::nullopt;

    Elf64_Shdr strings;
    if (!reader.ReadSection(header, strndx, strings) || !reader.HasContents(strings))
        return std::nullopt;
    for (std::uint64_t i = 1; i < count; ++i) {
        Elf64_Shdr section;
        if (!reader.ReadSection(header, i, section))
            return std::nullopt;
        if (reader.NameIs(strings, section.sh_name, name))
            return reader.HasContents(section)
                       ? std::optional<Extent>(Extent{section.sh_offset, section.sh_size})
                       : std::nullopt;
    }
    return std::nullopt;
}

std::optional<Extent> FindSection(std::span<const std::uint8_t> image, std::string_view name)
{
    const ReadAt read = [image](std::uint64_t offset, std::span<std::uint8_t> out) {
        if (!FitsIn(offset, out.size(), image.size()))
            return false;
        std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
        return true;
    };
    return FindSection(read, image.size(), name);
}

}  // namespace platform::elf

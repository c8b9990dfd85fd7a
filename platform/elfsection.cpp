#include "platform/elfsection.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace platform::elf {

namespace {

constexpr std::uint32_t kNoBits = 8;            // section type with no contents in the file
constexpr std::uint32_t kExtendedIndex = 0xFFFF;  // section index kept in section 0

struct Layout {
    bool is64 = false;
    bool bigEndian = false;
    std::size_t headerSize = 0;         // of the file header
    std::size_t sectionHeaderSize = 0;  // least size of one section header
};

std::uint64_t Field(const std::uint8_t* bytes, std::size_t width, bool bigEndian)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < width; ++i) {
        const std::size_t at = bigEndian ? i : width - 1 - i;
        v = v << 8 | bytes[at];
    }
    return v;
}

// a + b <= limit, without overflow.
bool FitsIn(std::uint64_t a, std::uint64_t b, std::uint64_t limit)
{
    return a <= limit && b <= limit - a;
}

struct SectionHeader {
    std::uint32_t name = 0;
    std::uint32_t type = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint32_t link = 0;
};

class Reader {
public:
    Reader(const ReadAt& read, std::uint64_t fileSize) : read_(read), fileSize_(fileSize) {}

    bool ReadHeader(std::uint64_t& shoff, std::uint64_t& entsize, std::uint64_t& count,
                    std::uint64_t& strndx)
    {
        std::array<std::uint8_t, 64> h{};
        if (!FitsIn(0, 16, fileSize_) || !read_(0, std::span(h.data(), 16)))
            return false;
        if (h[0] != 0x7F || h[1] != 'E' || h[2] != 'L' || h[3] != 'F')
            return false;
        if (h[4] == 1)
            layout_ = {false, false, 52, 40};
        else if (h[4] == 2)
            layout_ = {true, false, 64, 64};
        else
            return false;
        if (h[5] != 1 && h[5] != 2)
            return false;
        layout_.bigEndian = h[5] == 2;
        if (!FitsIn(0, layout_.headerSize, fileSize_) ||
            !read_(0, std::span(h.data(), layout_.headerSize)))
            return false;
        const bool w = layout_.is64;
        shoff = Get(h.data() + (w ? 0x28 : 0x20), w ? 8 : 4);
        entsize = Get(h.data() + (w ? 0x3A : 0x2E), 2);
        count = Get(h.data() + (w ? 0x3C : 0x30), 2);
        strndx = Get(h.data() + (w ? 0x3E : 0x32), 2);
        return shoff != 0 && entsize >= layout_.sectionHeaderSize;
    }

    bool ReadSection(std::uint64_t shoff, std::uint64_t entsize, std::uint64_t index,
                     SectionHeader& out)
    {
        // index < count, and the whole table was checked to fit in the file.
        const std::uint64_t at = shoff + index * entsize;
        std::array<std::uint8_t, 64> s{};
        if (!FitsIn(at, layout_.sectionHeaderSize, fileSize_) ||
            !read_(at, std::span(s.data(), layout_.sectionHeaderSize)))
            return false;
        const bool w = layout_.is64;
        out.name = static_cast<std::uint32_t>(Get(s.data(), 4));
        out.type = static_cast<std::uint32_t>(Get(s.data() + 4, 4));
        out.offset = Get(s.data() + (w ? 24 : 16), w ? 8 : 4);
        out.size = Get(s.data() + (w ? 32 : 20), w ? 8 : 4);
        out.link = static_cast<std::uint32_t>(Get(s.data() + (w ? 40 : 24), 4));
        return true;
    }

    bool HasContents(const SectionHeader& s) const
    {
        return s.type != kNoBits && FitsIn(s.offset, s.size, fileSize_);
    }

    // Whether the name at `at` within the string table `strings` is `name`.
    bool NameIs(const SectionHeader& strings, std::uint32_t at, std::string_view name)
    {
        const std::uint64_t wanted = name.size() + 1;  // with its terminator
        if (at >= strings.size || wanted > strings.size - at)
            return false;
        std::vector<std::uint8_t> bytes(wanted);
        if (!read_(strings.offset + at, bytes))
            return false;
        return bytes.back() == 0 && std::memcmp(bytes.data(), name.data(), name.size()) == 0;
    }

private:
    std::uint64_t Get(const std::uint8_t* p, std::size_t width) const
    {
        return Field(p, width, layout_.bigEndian);
    }

    const ReadAt& read_;
    std::uint64_t fileSize_;
    Layout layout_;
};

}  // namespace

std::optional<Extent> FindSection(const ReadAt& read, std::uint64_t fileSize,
                                  std::string_view name)
{
    Reader reader(read, fileSize);
    std::uint64_t shoff = 0, entsize = 0, count = 0, strndx = 0;
    if (!reader.ReadHeader(shoff, entsize, count, strndx))
        return std::nullopt;

    // Files with very many sections keep their count and the string table's
    // index in section 0.
    SectionHeader first;
    if (!reader.ReadSection(shoff, entsize, 0, first))
        return std::nullopt;
    if (count == 0)
        count = first.size;
    if (strndx == kExtendedIndex)
        strndx = first.link;
    // The whole table lies in the file, which also bounds the loop below.
    if (count == 0 || entsize == 0 || count > (fileSize / entsize) ||
        !FitsIn(shoff, count * entsize, fileSize))
        return std::nullopt;
    if (strndx == 0 || strndx >= count)
        return std::nullopt;

    SectionHeader strings;
    if (!reader.ReadSection(shoff, entsize, strndx, strings) || !reader.HasContents(strings))
        return std::nullopt;
    for (std::uint64_t i = 1; i < count; ++i) {
        SectionHeader section;
        if (!reader.ReadSection(shoff, entsize, i, section))
            return std::nullopt;
        if (reader.NameIs(strings, section.name, name))
            return reader.HasContents(section)
                       ? std::optional<Extent>(Extent{section.offset, section.size})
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

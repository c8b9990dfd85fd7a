// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "platform/versionblock.h"

#include "platform/versionformat.h"

#include <algorithm>

namespace platform::versionblock {

namespace {

using versionformat::AlignUp;
using versionformat::kBinaryValue;
using versionformat::kHeaderSize;
using versionformat::kTextValue;

// Looks up a value in place, without copying: ReadBlock decodes and checks one block, FindChild
// uses it to step from sibling to sibling, and FindValue goes down from the root one path key at a
// time. RootLength sets the outermost limit, and each child is read with its parent's end as its
// limit, so no block reaches beyond its parent. Keys and values point into the caller's bytes,
// which must outlive them.
std::uint16_t Get16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// One block, its parts as offsets into the root's bytes.
struct Block {
    std::size_t start = 0;
    std::size_t end = 0;  // start + wLength
    std::uint16_t type = 0;
    std::string_view key;
    std::size_t valueStart = 0;
    std::size_t valueLength = 0;
    std::size_t childrenStart = 0;
};

// The block at `start`, which must lie within [start, limit) of `bytes`.
std::optional<Block> ReadBlock(std::span<const std::uint8_t> bytes, std::size_t start,
                               std::size_t limit)
{
    // The order matters: limit - start is unsigned and would wrap if start lay past limit.
    if (limit > bytes.size() || start > limit || limit - start < kHeaderSize)
        return std::nullopt;
    Block b;
    b.start = start;
    const std::size_t length = Get16(bytes, start);  // [0, 65535]
    if (length < kHeaderSize || length > limit - start)
        return std::nullopt;
    b.end = start + length;
    b.valueLength = Get16(bytes, start + 2);
    b.type = Get16(bytes, start + 4);
    if (b.type != kBinaryValue && b.type != kTextValue)
        return std::nullopt;

    const std::size_t keyStart = start + kHeaderSize;
    const auto keyBegin = bytes.begin() + static_cast<std::ptrdiff_t>(keyStart);
    const auto blockEnd = bytes.begin() + static_cast<std::ptrdiff_t>(b.end);
    const auto terminator = std::find(keyBegin, blockEnd, std::uint8_t{0});
    // The search stops at the block's end, so a key without a terminator is refused instead of
    // running into the next block.
    if (terminator == blockEnd)
        return std::nullopt;
    const std::size_t keyLength = static_cast<std::size_t>(terminator - keyBegin);
    b.key = std::string_view(reinterpret_cast<const char*>(bytes.data()) + keyStart, keyLength);

    // Padding after the key or the value may run past the end of a block
    // that has nothing after it; such a block simply has no more parts.
    b.valueStart = AlignUp(keyStart + keyLength + 1);
    if (b.valueLength > 0 && (b.valueStart > b.end || b.valueLength > b.end - b.valueStart))
        return std::nullopt;
    // With the 15-character root key at offset 0, the value starts at AlignUp(6 + 15 + 1) = 24,
    // and a 52-byte value puts the children at 76. A result at or past the block's end means no
    // children.
    b.childrenStart = AlignUp(b.valueStart + b.valueLength);
    return b;
}

bool SameKey(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [&](char x, char y) { return lower(x) == lower(y); });
}

std::optional<Block> FindChild(std::span<const std::uint8_t> bytes, const Block& parent,
                               std::string_view key)
{
    // Each child is at least a header long, so the walk ends within the
    // parent's 65535 bytes.
    for (std::size_t at = parent.childrenStart; at < parent.end;) {
        // A malformed child ends the search, because its length is the only way to the next
        // sibling.
        const std::optional<Block> child = ReadBlock(bytes, at, parent.end);
        if (!child)
            return std::nullopt;
        if (SameKey(child->key, key))
            return child;
        // A block's length leaves out the padding after it: a child ending at 90 has its next
        // sibling at 92.
        at = AlignUp(child->end);
    }
    return std::nullopt;
}

}  // namespace

std::size_t RootLength(std::span<const std::uint8_t> bytes)
{
    const std::optional<Block> root = ReadBlock(bytes, 0, bytes.size());
    // The root's key must match exactly, case included, unlike the keys of a path.
    return root && root->key == versionformat::kRootKey ? root->end : 0;
}

std::optional<Value> FindValue(std::span<const std::uint8_t> block, std::string_view path)
{
    const std::size_t rootLength = RootLength(block);
    if (rootLength == 0)
        return std::nullopt;
    const std::span<const std::uint8_t> bytes = block.first(rootLength);
    std::optional<Block> current = ReadBlock(bytes, 0, rootLength);

    while (current && !path.empty()) {
        const std::size_t separator = path.find('\\');
        // "\VarFileInfo\Translation" gives an empty key first, which leaves current at the root,
        // then the two names in turn.
        const std::string_view key = path.substr(0, separator);
        path = separator == std::string_view::npos ? std::string_view() : path.substr(separator + 1);
        if (!key.empty())
            current = FindChild(bytes, *current, key);
    }
    if (!current || current->valueLength == 0)
        return std::nullopt;
    const std::uint8_t* data = bytes.data() + current->valueStart;
    // The length is not 0 here, so the index of the last byte cannot wrap.
    if (current->type == kTextValue && data[current->valueLength - 1] != 0)
        return std::nullopt;
    return Value{data, current->valueLength};
}

}  // namespace platform::versionblock

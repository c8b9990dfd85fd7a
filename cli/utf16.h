// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// UTF-16 text, as spreadsheets save "Unicode text", turned into UTF-8 a piece
// at a time: a piece may end anywhere, inside a code unit or between the two
// halves of a surrogate pair.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

enum class Utf16Order : unsigned char { kLittleEndian, kBigEndian };

// The byte order a UTF-16 byte-order mark at the start of bytes names; none
// when bytes begin otherwise (or hold fewer than two bytes).
std::optional<Utf16Order> Utf16OrderMarked(std::string_view bytes);

inline constexpr std::size_t kUtf16MarkBytes = 2;

class Utf16Decoder {
public:
    explicit Utf16Decoder(Utf16Order order) : order_(order) {}

    // Appends the UTF-8 of the code units in bytes to out; a unit or pair
    // left incomplete waits for the next piece. A lone surrogate becomes
    // U+FFFD, as does an odd byte left at the end (finish).
    void decode(std::string_view bytes, std::string& out);
    // The end of the text: what is left incomplete, as U+FFFD.
    void finish(std::string& out);

    // UTF-8 is at most this many bytes for each input byte: a unit of two
    // bytes gives at most three, a pair of four bytes gives four.
    static constexpr std::size_t kGrowthAtMost = 2;

private:
    void appendUnit(std::uint16_t unit, std::string& out);

    Utf16Order order_;
    // A first byte of a unit seen, waiting for its second.
    std::optional<unsigned char> pendingByte_;
    // A high surrogate seen, waiting for its low one.
    std::optional<std::uint16_t> pendingHigh_;
};

}  // namespace cli

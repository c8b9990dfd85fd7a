// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "cli/utf16.h"

namespace cli {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(std::uint16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(std::uint16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendUtf8(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

std::optional<Utf16Order> Utf16OrderMarked(std::string_view bytes)
{
    if (bytes.starts_with("\xFF\xFE"))
        return Utf16Order::kLittleEndian;
    if (bytes.starts_with("\xFE\xFF"))
        return Utf16Order::kBigEndian;
    return std::nullopt;
}

void Utf16Decoder::appendUnit(std::uint16_t unit, std::string& out)
{
    if (pendingHigh_) {
        const std::uint16_t high = *pendingHigh_;
        pendingHigh_.reset();
        if (IsLowSurrogate(unit)) {
            AppendUtf8(0x10000 + ((char32_t{high} - 0xD800) << 10) + (char32_t{unit} - 0xDC00), out);
            return;
        }
        AppendUtf8(kReplacement, out);
    }
    if (IsHighSurrogate(unit))
        pendingHigh_ = unit;
    else
        AppendUtf8(IsLowSurrogate(unit) ? kReplacement : char32_t{unit}, out);
}

void Utf16Decoder::decode(std::string_view bytes, std::string& out)
{
    out.reserve(out.size() + kGrowthAtMost * bytes.size() + 4);
    std::size_t i = 0;
    const auto unitOf = [this](unsigned char first, unsigned char second) {
        return order_ == Utf16Order::kLittleEndian ? static_cast<std::uint16_t>(first | (second << 8))
                                                   : static_cast<std::uint16_t>((first << 8) | second);
    };
    if (pendingByte_ && !bytes.empty()) {
        appendUnit(unitOf(*pendingByte_, static_cast<unsigned char>(bytes[0])), out);
        pendingByte_.reset();
        i = 1;
    }
    for (; i + 1 < bytes.size(); i += 2)
        appendUnit(unitOf(static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(bytes[i + 1])), out);
    if (i < bytes.size())
        pendingByte_ = static_cast<unsigned char>(bytes[i]);
}

void Utf16Decoder::finish(std::string& out)
{
    if (pendingHigh_)
        AppendUtf8(kReplacement, out);
    if (pendingByte_)
        AppendUtf8(kReplacement, out);
    pendingHigh_.reset();
    pendingByte_.reset();
}

}  // namespace cli

// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// The two failure kinds of the date logic. A conversion failure is the ordinary
// "this text or date does not work" outcome that the delivery calculation
// absorbs; a floating-point overflow is a different kind on purpose, so that a
// catch of the one never swallows the other.
#pragma once

#include <stdexcept>
#include <string>

namespace datelogic {

class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const std::string& message) : std::runtime_error(message), message_(message) {}
    // The whole message. what() ends at the first NUL, and a message that
    // quotes the user's text may hold one.
    const std::string& message() const { return message_; }

private:
    std::string message_;
};

class EFloatingOverflow : public std::runtime_error {
public:
    EFloatingOverflow() : std::runtime_error("Floating point overflow") {}
};

inline constexpr const char* kDateEncodeMessage = "Invalid argument to date encode";

}  // namespace datelogic

// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// The tool's exit codes. The usage, data and I/O failures follow the
// conventional BSD sysexits numbers so that scripts can tell them apart.
#pragma once

namespace cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitEmpty = 1;       // the delivery date box would be empty
inline constexpr int kExitOverflow = 2;    // "Floating point overflow."
inline constexpr int kExitUsage = 64;      // unreadable arguments, or the output is the input file
inline constexpr int kExitBadData = 65;    // malformed CSV, a row of another width, a header without a required column
inline constexpr int kExitNoInput = 66;    // the batch file cannot be opened
inline constexpr int kExitIoError = 74;    // reading the input or writing the output failed

}  // namespace cli

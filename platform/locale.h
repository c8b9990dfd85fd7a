// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// The user's decimal separator, from LC_NUMERIC.
#pragma once

namespace platform {

// The locale's radix character when it is a single byte; "." when the locale
// cannot be read or uses a multi-byte separator.
char LocaleDecimalSeparator();

}  // namespace platform

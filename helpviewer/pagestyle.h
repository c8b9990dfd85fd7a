// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// The style sheet of a help file, as the viewer passes it on: only rules it
// understood, rewritten in its own words.
#pragma once

#include <QString>

namespace helpviewer {

// Keeps the rules whose selectors name elements a page may hold and whose
// declarations set a property of a short list to plain values (keywords,
// colours, numbers of at most three digits with a unit). Everything else,
// at-rules, comments, classes, urls and functions among them, is left out.
QString ReadableStyleSheet(const QString& css);

}  // namespace helpviewer

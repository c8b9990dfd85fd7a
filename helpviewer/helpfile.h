// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// The help file: its pages and how they are read.
//
// A help file is one HTML document in UTF-8. Its pages are sections:
//   <section id="contents"> ... </section>   the contents page
//   <section id="topic-N"> ... </section>    topic number N, in decimal
// Sections do not nest; whatever lies outside them is not shown, and HTML
// comments are ignored. The opening tag carries the id as its only attribute.
// A page links to another with href="#contents" or href="#topic-N". The
// document's <title> names the viewer's window, and a <style> element applies
// to every page. When a number or the contents occurs twice, the first
// section counts.
//
// The pages are laid out by Qt's rich-text engine, whose time grows with the
// square of the nesting depth and doubles with every table nested in
// another; a file nested deeper than the caps below is refused, and so is one
// with more sections than any real help file holds.
#pragma once

#include <QString>

#include <map>
#include <optional>

namespace helpviewer {

inline constexpr qint64 kMaxHelpFileBytes = 8 * 1024 * 1024;
inline constexpr int kMaxNestingDepth = 64;  // open elements, one inside the other
inline constexpr int kMaxTableNesting = 8;   // tables inside tables
inline constexpr int kMaxSections = 4096;

struct HelpDocument {
    QString title;
    QString styleSheet;
    std::optional<QString> contents;    // the page's HTML
    std::map<quint64, QString> topics;  // topic number to the page's HTML

    bool holdsAnyPage() const { return contents.has_value() || !topics.empty(); }
};

struct HelpFileReading {
    std::optional<HelpDocument> document;
    QString failure;  // why the file could not be read, when there is no document
};

// One pass over the text. Refuses a text beyond the caps and one without pages.
HelpFileReading ParseHelpDocument(const QString& text);

// Only a regular file of at most kMaxHelpFileBytes is read.
HelpFileReading ReadHelpFile(const QString& path);

}  // namespace helpviewer

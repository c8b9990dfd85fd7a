// The help file: its pages and how they are read.
//
// A help file is one HTML document in UTF-8. Its pages are sections:
//   <section id="contents"> ... </section>   the contents page
//   <section id="topic-N"> ... </section>    topic number N, in decimal
// Sections do not nest; whatever lies outside them is not shown, and HTML
// comments are ignored. The opening tag carries the id as its only attribute,
// in double quotes. A page links to another with href="#contents" or
// href="#topic-N". The document's <title> names the viewer's window, and a
// <style> element applies to every page. When a number or the contents occurs
// twice, the first section counts.
#pragma once

#include <QString>

#include <map>
#include <optional>

namespace helpviewer {

struct HelpDocument {
    QString title;
    QString styleSheet;
    std::optional<QString> contents;    // the page's HTML
    std::map<quint64, QString> topics;  // topic number to the page's HTML

    bool holdsAnyPage() const { return contents.has_value() || !topics.empty(); }
};

HelpDocument ParseHelpDocument(const QString& text);

struct HelpFileReading {
    std::optional<HelpDocument> document;
    QString failure;  // why the file could not be read, when there is no document
};

HelpFileReading ReadHelpFile(const QString& path);

}  // namespace helpviewer

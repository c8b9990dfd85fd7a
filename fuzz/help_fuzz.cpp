// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Arbitrary bytes as a help file, through the viewer's parser, and every page
// it accepts laid out as the viewer lays it out, images read through the
// viewer's own loader from a folder holding one picture. Checked: no fault
// (the sanitizers judge), no page whose layout never ends (run with
// -timeout), a reading is either a document with a page or a refusal with its
// reason, and a page is never longer than the file.
#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "helpviewer/helpfile.h"
#include "helpviewer/helppage.h"

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

QString helpFile;  // in a folder that holds "picture.png"

void LayOut(helpviewer::HelpPageDocument& page, const QString& html)
{
    page.setHtml(html);
    page.setTextWidth(600);
    const QSizeF size = page.documentLayout()->documentSize();
    Require(size.width() >= 0 && size.height() >= 0, "a page of negative size");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "help_fuzz";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);  // fonts for the layout; lives for the run
    static QTemporaryDir folder;
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    Require(folder.isValid() && picture.save(folder.filePath(QStringLiteral("picture.png"))),
            "cannot set up the picture folder");
    helpFile = folder.filePath(QStringLiteral("fuzz.hlp"));
    // Fonts and image readers are set up on first use and kept for the run,
    // which the leak check would take for a leak of the first input.
    helpviewer::HelpPageDocument page;
    page.setHelpFile(helpFile);
    LayOut(page, QStringLiteral("<p>Text <b>bold</b> <i>italic</i> <tt>fixed</tt> <img src=\"picture.png\"></p>"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const helpviewer::HelpFileReading reading = helpviewer::ParseHelpDocument(text);
    if (!reading.document) {
        Require(!reading.failure.isEmpty(), "a refusal without a reason");
        return 0;
    }
    const helpviewer::HelpDocument& document = *reading.document;
    Require(reading.failure.isEmpty(), "a document with a refusal");
    Require(document.holdsAnyPage(), "a document without pages");

    helpviewer::HelpPageDocument page;
    page.setHelpFile(helpFile);
    page.setDefaultStyleSheet(document.styleSheet);
    if (document.contents) {
        Require(document.contents->size() <= text.size(), "a page longer than the file");
        LayOut(page, *document.contents);
    }
    for (const auto& [number, html] : document.topics) {
        Require(html.size() <= text.size(), "a page longer than the file");
        LayOut(page, html);
    }
    return 0;
}

// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// What the viewer accepts as a help file and reads for its pages: only a
// regular file under the size cap, found in one pass over the text, within
// the caps on nesting and sections, and images only from the help file's own
// folder. Every hostile file here once hung, exhausted or crashed the viewer,
// or showed what it should not.
#include "helpviewer/helpfile.h"
#include "helpviewer/helppage.h"
#include "helpviewer/helpwindow.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using helpviewer::HelpRequest;

namespace {

QByteArray repeated(const char* part, int count)
{
    return QByteArray(part).repeated(count);
}

QByteArray nestedTables(int depth)
{
    return "<section id=\"contents\">" + repeated("<table><tr><td>", depth) + "x" +
           repeated("</td></tr></table>", depth) + "</section>";
}

QByteArray nested(const char* open, const char* close, int depth)
{
    return "<section id=\"contents\">" + repeated(open, depth) + "x" + repeated(close, depth) + "</section>";
}

// The pages a reading found, as one text: "contents: ... | topic N: ...".
QString pagesOf(const helpviewer::HelpFileReading& reading)
{
    if (!reading.document)
        return QStringLiteral("refused: ") + reading.failure;
    QStringList pages;
    if (reading.document->contents)
        pages << QStringLiteral("contents: ") + *reading.document->contents;
    for (const auto& [number, html] : reading.document->topics)
        pages << QStringLiteral("topic %1: %2").arg(number).arg(html);
    return pages.join(QStringLiteral(" | "));
}

}  // namespace

class HelpFileTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void refusesWhatIsNoHelpFile_data();
    void refusesWhatIsNoHelpFile();
    void capsNestingAndSections_data();
    void capsNestingAndSections();
    void findsThePages_data();
    void findsThePages();

    void loadsImagesFromTheHelpFolderOnly_data();
    void loadsImagesFromTheHelpFolderOnly();
    void aPageShowsNoImageFromOutside();

private:
    QString pages() const { return folder_.filePath(QStringLiteral("pages")); }
    void writeFile(const QString& path, const QByteArray& bytes);
    void writePicture(const QString& path);

    QTemporaryDir folder_;
};

void HelpFileTest::initTestCase()
{
    QVERIFY(folder_.isValid());
    // pages/ is the help file's folder; outside.png lies beside it.
    QVERIFY(QDir(folder_.path()).mkpath(QStringLiteral("pages/sub")));
    writePicture(pages() + QStringLiteral("/picture.png"));
    writePicture(pages() + QStringLiteral("/sub/deeper.png"));
    writePicture(folder_.filePath(QStringLiteral("outside.png")));
    writeFile(pages() + QStringLiteral("/notes.txt"), "no image");
    QVERIFY(QFile::link(QStringLiteral("picture.png"), pages() + QStringLiteral("/link-in.png")));
    QVERIFY(QFile::link(QStringLiteral("../outside.png"), pages() + QStringLiteral("/link-out.png")));
    QCOMPARE(::mkfifo(QFile::encodeName(pages() + QStringLiteral("/pipe.png")).constData(), 0600), 0);
    QFile big(pages() + QStringLiteral("/big.png"));
    QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(helpviewer::kMaxImageBytes + 1));
}

void HelpFileTest::writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// 200 x 150, far larger than the placeholder of a refused image.
void HelpFileTest::writePicture(const QString& path)
{
    QImage picture(200, 150, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    if (!picture.save(path))
        qFatal("cannot write %s", qPrintable(path));
}

void HelpFileTest::refusesWhatIsNoHelpFile_data()
{
    QTest::addColumn<QString>("kind");    // how the file is made
    QTest::addColumn<QByteArray>("text");  // its text, for kind "text"
    QTest::addColumn<qint64>("size");      // its size, for kind "sparse"
    QTest::addColumn<QString>("complaint");
    const QString notRegular = QStringLiteral(" cannot be read: it is not a regular file.");

    QTest::newRow("a link to the zero device") << "zero" << QByteArray() << qint64(0) << notRegular;
    QTest::newRow("a FIFO without a writer") << "fifo" << QByteArray() << qint64(0) << notRegular;
    QTest::newRow("a folder") << "folder" << QByteArray() << qint64(0) << notRegular;
    QTest::newRow("one byte over the cap")
        << "sparse" << QByteArray() << helpviewer::kMaxHelpFileBytes + 1
        << QStringLiteral(" cannot be read: it is larger than 8 MiB.");
    QTest::newRow("exactly the cap is read") << "sparse" << QByteArray() << helpviewer::kMaxHelpFileBytes
                                             << QStringLiteral(" cannot be read: it holds no help pages.");
    QTest::newRow("40 nested tables") << "text" << nestedTables(40) << qint64(0)
                                      << QStringLiteral(" cannot be read: it nests tables more than 8 deep.");
}

void HelpFileTest::refusesWhatIsNoHelpFile()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, text);
    QFETCH(qint64, size);
    QFETCH(QString, complaint);
    const QString path = folder_.filePath(QStringLiteral("hostile ") + QString::fromLatin1(QTest::currentDataTag()));
    if (kind == QLatin1String("zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("sparse")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(size));
    } else {
        writeFile(path, text);
    }
    QStringList complaints;
    helpviewer::HelpWindow window(path, [&](QWidget*, const QString& said) { complaints << said; });

    QVERIFY(!window.showRequest(HelpRequest::ForContents()));

    QCOMPARE(complaints, QStringList{QStringLiteral("The help file ") + path + complaint});
    QVERIFY(!window.isVisible());
}

void HelpFileTest::capsNestingAndSections_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("refusal");  // empty: accepted
    const QString tables = QStringLiteral("it nests tables more than 8 deep");
    const QString depth = QStringLiteral("it nests its elements more than 64 deep");
    const QString sections = QStringLiteral("it holds more than 4096 sections");

    QTest::newRow("8 nested tables") << nestedTables(8) << QString();
    QTest::newRow("9 nested tables") << nestedTables(9) << tables;
    QTest::newRow("3000 nested tables") << nestedTables(3000) << tables;
    QTest::newRow("9 tables nested without end tags")
        << "<section id=\"contents\">" + repeated("<table><tr><td>", 9) + "</section>" << tables;
    QTest::newRow("many tables side by side")
        << "<section id=\"contents\">" + repeated("<table><tr><td>x</td></tr></table>", 5000) + "</section>"
        << QString();
    // The section counts as one element: 63 inside it reach the cap.
    QTest::newRow("64 deep") << nested("<div>", "</div>", 63) << QString();
    QTest::newRow("65 deep") << nested("<div>", "</div>", 64) << depth;
    QTest::newRow("3000 nested lists") << nested("<ul><li>", "</li></ul>", 3000) << depth;
    QTest::newRow("3000 unclosed items of one list") << nested("<ul>", "</ul>", 1) + repeated("<li>x", 3000)
                                                     << QString();
    QTest::newRow("3000 unclosed paragraphs") << nested("", "", 0) + repeated("<p>x", 3000) << QString();
    QTest::newRow("3000 unclosed cells and rows")
        << "<section id=\"contents\"><table>" + repeated("<tr><td>a<td>b", 3000) + "</table></section>"
        << QString();
    QTest::newRow("void and self-closed elements do not nest")
        << "<section id=\"contents\">" + repeated("<br><img src=\"x\"><span/>", 3000) + "</section>"
        << QString();
    QTest::newRow("4096 sections") << repeated("<section id=\"topic-1\">x</section>", 4096) << QString();
    QTest::newRow("4097 sections") << repeated("<section id=\"topic-1\">x</section>", 4097) << sections;
    QTest::newRow("20000 unclosed sections") << repeated("<section id=\"topic-1\">", 20000) << depth;
    QTest::newRow("20000 closed sections") << repeated("<section id=\"topic-1\">x</section>", 20000) << sections;
}

void HelpFileTest::capsNestingAndSections()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, refusal);

    const helpviewer::HelpFileReading reading = helpviewer::ParseHelpDocument(QString::fromUtf8(text));

    QCOMPARE(reading.failure, refusal);
    QCOMPARE(reading.document.has_value(), refusal.isEmpty());
}

void HelpFileTest::findsThePages_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("pages");

    QTest::newRow("a comment hides a section")
        << QByteArray("<!-- <section id=\"topic-2\">old</section> --><section id=\"topic-3\">a<!-- x -->b</section>")
        << "topic 3: ab";
    QTest::newRow("an unclosed comment hides the rest")
        << QByteArray("<section id=\"topic-3\">c</section><!-- <section id=\"topic-4\">d</section>")
        << "topic 3: c";
    QTest::newRow("the first of equal numbers counts")
        << QByteArray("<section id=\"topic-5\">first</section><section id=\"topic-5\">second</section>")
        << "topic 5: first";
    QTest::newRow("a section inside a page is part of it")
        << QByteArray("<section id=\"topic-1\">a<section id=\"topic-2\">b</section>c</section>")
        << "topic 1: a<section id=\"topic-2\">b";
    QTest::newRow("a section never closed is no page")
        << QByteArray("<section id=\"contents\">x</section><section id=\"topic-1\">y") << "contents: x";
    QTest::newRow("ids in any case and either quote")
        << QByteArray("<SECTION ID='Topic-7' >s</Section ><section id=CONTENTS>c</section>")
        << "contents: c | topic 7: s";
    QTest::newRow("no page: another attribute, a number beyond 64 bits, a sign")
        << QByteArray("<section id=\"topic-1\" class=\"x\">a</section>"
                      "<section id=\"topic-18446744073709551616\">b</section>"
                      "<section id=\"topic-+3\">c</section><section id=\"topic-18446744073709551615\">d</section>")
        << "topic 18446744073709551615: d";
    QTest::newRow("an end tag in a style or in a quoted value ends nothing")
        << QByteArray("<section id=\"contents\"><style>/* </section> */</style><a title=\"</section>\">a</a></section>")
        << "contents: <style>/* </section> */</style><a title=\"</section>\">a</a>";
    QTest::newRow("nothing but text") << QByteArray("a < b > c") << "refused: it holds no help pages";
}

void HelpFileTest::findsThePages()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, pages);

    QCOMPARE(pagesOf(helpviewer::ParseHelpDocument(QString::fromUtf8(text))), pages);
}

void HelpFileTest::loadsImagesFromTheHelpFolderOnly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("loads");

    QTest::newRow("in the folder") << "picture.png" << true;
    QTest::newRow("in a folder inside it") << "sub/deeper.png" << true;
    QTest::newRow("a file URL inside it") << "file:picture.png" << true;
    QTest::newRow("a link within the folder") << "link-in.png" << true;
    QTest::newRow("beside the folder") << "../outside.png" << false;
    QTest::newRow("in and out again") << "sub/../../outside.png" << false;
    QTest::newRow("a link out of the folder") << "link-out.png" << false;
    QTest::newRow("outside by its full path") << folder_.filePath(QStringLiteral("outside.png")) << false;
    QTest::newRow("/dev/zero") << "/dev/zero" << false;
    QTest::newRow("/dev/stdin") << "/dev/stdin" << false;
    QTest::newRow("/etc/shadow") << "/etc/shadow" << false;
    QTest::newRow("a FIFO in the folder") << "pipe.png" << false;
    QTest::newRow("over the cap") << "big.png" << false;
    QTest::newRow("a folder") << "sub" << false;
    QTest::newRow("no image") << "notes.txt" << false;
    QTest::newRow("missing") << "gone.png" << false;
    QTest::newRow("a NUL in the name") << QStringLiteral("picture.png") + QChar(0) + QStringLiteral("x") << false;
    QTest::newRow("another scheme") << "http://localhost/picture.png" << false;
    QTest::newRow("a data URL") << "data:image/png;base64,iVBORw0KGgo=" << false;
    QTest::newRow("a resource of the program") << "qrc:/qt-project.org/styles/commonstyle/images/file-16.png"
                                              << false;
}

void HelpFileTest::loadsImagesFromTheHelpFolderOnly()
{
    QFETCH(QString, name);
    QFETCH(bool, loads);
    const QString folder = QDir(pages()).canonicalPath();

    const std::optional<QImage> image = helpviewer::LoadHelpImage(folder, QUrl(name));

    QCOMPARE(image.has_value(), loads);
    if (loads)
        QCOMPARE(image->size(), QSize(200, 150));
}

// Qt's own image handler reads an image by its name when the document gives
// none; the viewer's page must give it one for every name.
void HelpFileTest::aPageShowsNoImageFromOutside()
{
    const QString outside = folder_.filePath(QStringLiteral("outside.png"));
    const QByteArray hostile = "<section id=\"topic-1\"><img src=\"" + QFile::encodeName(outside) +
                               "\"></section>"
                               "<section id=\"topic-2\"><img src=\"/dev/zero\"><img src=\"/dev/stdin\">"
                               "<img src=\"pipe.png\"><img src=\"big.png\"></section>"
                               "<section id=\"topic-3\"><img src=\"picture.png\"></section>"
                               "<section id=\"topic-4\"><img src=\"gone.png\"></section>";
    const QString path = pages() + QStringLiteral("/images.hlp");
    writeFile(path, hostile);
    QStringList complaints;
    helpviewer::HelpWindow window(path, [&](QWidget*, const QString& said) { complaints << said; });
    auto* browser = window.findChild<QTextBrowser*>(QStringLiteral("browser"));
    const auto widthOfTopic = [&](quint64 topic) {
        window.showRequest(HelpRequest::ForTopic(topic));
        return browser->document()->idealWidth();
    };

    const qreal missing = widthOfTopic(4);
    const qreal shown = widthOfTopic(3);

    QVERIFY2(shown >= 200, qPrintable(QString::number(shown)));
    QVERIFY2(missing < 100, qPrintable(QString::number(missing)));
    QCOMPARE(widthOfTopic(1), missing);
    QVERIFY(widthOfTopic(2) < 4 * missing);
    QCOMPARE(complaints, QStringList());
}

QTEST_MAIN(HelpFileTest)
#include "test_helpfile.moc"

// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// The About box: the version text read from a program file, its keys, and
// where it reopens.
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <memory>
#include <stdexcept>

#include "shell/about.h"
#include "tests/support/recordingapplication.h"
#include "kestrune_version.h"

namespace {

// Builds a TAboutBox for each case and checks its label, its result and its position. The box
// takes a callable that yields the program file's path; File makes one that owns a copy of the
// path, so the caller's characters need not outlive the call, while other tests pass callables
// that yield nothing or throw. Each box uses the recording application that init creates, and what
// goes wrong during creation is read from that application's reports. Boxes are local to their
// tests and so are destroyed before cleanup takes the application away.
TAboutBox::ProgramFileSource File(const char* path)
{
    return [file = std::string(path)] { return file; };
}

// U+00A0 to U+00FF, where code page 1252 and Latin-1 agree.
QString Latin1From0xA0()
{
    QString text;
    // char16_t can go past 0xFF, so the loop ends after 96 characters; an 8-bit unsigned counter
    // would wrap to 0 and never stop.
    for (char16_t c = 0xA0; c <= 0xFF; ++c)
        text += QChar(c);
    return text;
}

}  // namespace

// Qt Test finds the tests through the private slots. It runs init and cleanup around each test and
// each data row, and takes the rows from the slot of the same name ending in _data.
class AboutBoxTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void versionText_data();
    void versionText();
    void noProgramPathMeansNoResource();
    void failureInCreationIsReported();
    void keys_data();
    void keys();
    void closeRequestCloses();
    void reopensWhereItWasClosed();

private:
    // Replaced for each test, so reports from one cannot reach the next.
    std::unique_ptr<testsupport::RecordingApplication> app_;
};

void AboutBoxTest::init() { app_ = std::make_unique<testsupport::RecordingApplication>(); }

// Destroys the application here because the assignment in init builds the new one before it drops
// the old, and two would then exist at once.
void AboutBoxTest::cleanup() { app_.reset(); }

void AboutBoxTest::versionText_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::newRow("the 040904E4 table") << KESTRUNE_FIXTURE_040904E4 << "FileVersion " KESTRUNE_VERSION;
    // The resource exists but the look-up fails, so the label keeps the text it was designed with,
    // unlike the rows below, where there is no resource at all.
    QTest::newRow("strings under 040904B0 only") << KESTRUNE_FIXTURE_040904B0 << "Version";
    QTest::newRow("no version resource") << KESTRUNE_FIXTURE_NONE << "No FileVersionInfo found";
    QTest::newRow("no such file") << "/nonexistent/kestrune" << "No FileVersionInfo found";
    // Bytes 0x80 to 0xFF in code page 1252; the five it leaves undefined
    // (0x81, 0x8D, 0x8F, 0x90, 0x9D) show as the replacement character.
    QTest::newRow("code page 1252")
        << KESTRUNE_FIXTURE_HIGH_BYTES
        << QStringLiteral("FileVersion 1.0.0.3 "
                          "\u20AC\uFFFD\u201A\u0192\u201E\u2026\u2020\u2021"
                          "\u02C6\u2030\u0160\u2039\u0152\uFFFD\u017D\uFFFD"
                          "\uFFFD\u2018\u2019\u201C\u201D\u2022\u2013\u2014"
                          "\u02DC\u2122\u0161\u203A\u0153\uFFFD\u017E\u0178") +
               Latin1From0xA0();
}

void AboutBoxTest::noProgramPathMeansNoResource()
{
    // An empty optional stands for a program path that could not be found. It shows the same text
    // as a file without a resource and is not reported as an error.
    TAboutBox box(app_->application, [] { return std::optional<std::string>(); });
    QCOMPARE(box.Version->text(), QStringLiteral("No FileVersionInfo found"));
    QVERIFY(app_->reports.isEmpty());
}

void AboutBoxTest::versionText()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    const std::string path = file.toStdString();
    TAboutBox box(app_->application, File(path.c_str()));
    QCOMPARE(box.Version->text(), text);
    QVERIFY(app_->reports.isEmpty());
}

void AboutBoxTest::failureInCreationIsReported()
{
    // The exception is raised while the box is being built and must be caught there; if it
    // escaped, no box would exist for the checks below. The return type is spelled out because a
    // body that only throws would deduce void.
    TAboutBox box(app_->application,
                  []() -> std::string { throw std::runtime_error("Out of memory"); });
    QCOMPARE(app_->reports, QStringList{QStringLiteral("Out of memory")});
    // Creation completed: the box is whole, the label keeps its design text.
    QCOMPARE(box.Version->text(), QStringLiteral("Version"));
    QVERIFY(box.OKButton != nullptr);
}

void AboutBoxTest::keys_data()
{
    QTest::addColumn<QString>("target");  // object name; empty for the box itself
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");

    QTest::newRow("Enter on OK") << "OKButton" << int(Qt::Key_Enter) << true;
    QTest::newRow("Return on OK") << "OKButton" << int(Qt::Key_Return) << true;
    QTest::newRow("Return on the panel") << "Panel1" << int(Qt::Key_Return) << true;
    QTest::newRow("Return on the version label") << "Version" << int(Qt::Key_Return) << true;
    QTest::newRow("Enter on the box") << "" << int(Qt::Key_Enter) << true;
    QTest::newRow("Space on OK") << "OKButton" << int(Qt::Key_Space) << true;
    QTest::newRow("Escape on OK") << "OKButton" << int(Qt::Key_Escape) << false;
    QTest::newRow("Escape on the panel") << "Panel1" << int(Qt::Key_Escape) << false;
    QTest::newRow("Escape on the box") << "" << int(Qt::Key_Escape) << false;
}

void AboutBoxTest::keys()
{
    QFETCH(QString, target);
    QFETCH(int, key);
    QFETCH(bool, closes);

    TAboutBox box(app_->application, File(KESTRUNE_FIXTURE_040904E4));
    // open() returns at once, whereas exec() would block here before a key could be sent.
    box.open();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The button must have the focus from the start.
    QCOMPARE(QApplication::focusWidget(), box.OKButton);
    QWidget* receiver = target.isEmpty() ? &box : box.findChild<QWidget*>(target);
    QVERIFY(receiver != nullptr);

    // The event goes straight to the receiver, whichever widget has the focus, so the rows for the
    // panel, label and box test how keys are passed on.
    QTest::keyClick(receiver, Qt::Key(key));
    QCOMPARE(box.isVisible(), !closes);
    // The result tells the ways of closing apart: a key gives Accepted, a close request in the
    // next test gives Rejected.
    if (closes)
        QCOMPARE(box.result(), int(QDialog::Accepted));
}

void AboutBoxTest::closeRequestCloses()
{
    TAboutBox box(app_->application, File(KESTRUNE_FIXTURE_040904E4));
    box.open();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(box.close());
    QVERIFY(!box.isVisible());
    QCOMPARE(box.result(), int(QDialog::Rejected));
}

void AboutBoxTest::reopensWhereItWasClosed()
{
    TAboutBox box(app_->application, File(KESTRUNE_FIXTURE_040904E4));
    box.open();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The distance below is the horizontal and vertical offsets added together: 2 across and 3
    // down make 5 and pass, 4 and 3 make 7 and fail.
    const QPoint centre = box.screen()->availableGeometry().center();
    // Centred up to the frame, which the window system adds after the move.
    QVERIFY2((box.frameGeometry().center() - centre).manhattanLength() <= 6,
             "the first showing is centred on the screen");

    box.move(37, 41);
    // Read back rather than taken as (37, 41), since the window system may adjust a requested
    // position.
    const QPoint moved = box.pos();
    QTest::keyClick(&box, Qt::Key_Return);
    QVERIFY(!box.isVisible());

    // The same object is shown again, so closing must only have hidden it, with its position and
    // version text kept.
    box.open();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.pos(), moved);
    QCOMPARE(box.Version->text(), QStringLiteral("FileVersion " KESTRUNE_VERSION));
}

// Creates the QApplication that the widgets need before the test object runs.
QTEST_MAIN(AboutBoxTest)
#include "tst_about.moc"

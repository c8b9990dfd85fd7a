// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// The help viewer's window, its command line, the single-instance hand-over
// to a running viewer, and the help file that ships with the calculator.
#include "helpviewer/findbar.h"
#include "helpviewer/helpfile.h"
#include "helpviewer/helprequest.h"
#include "helpviewer/helpwindow.h"
#include "helpviewer/singleinstance.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QSet>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using helpviewer::HelpRequest;
using helpviewer::HelpWindow;

// Lets a request be a column of test data, read back with QFETCH. The macro specialises a Qt
// template and so has to stand outside a namespace.
Q_DECLARE_METATYPE(HelpRequest)

namespace {

// The tests lean on its oddities: topic 6 appears twice, topic 7 once in a comment and once for
// real, the contents link to a topic 12 that does not exist, and the title holds a character
// reference. The links lead from the contents to topic 6 and from there to topic 7.
const char* const kSmallHelpFile = R"(<html><head><title>Test &amp; Help</title></head><body>
<section id="contents"><p>All pages.</p><a href="#topic-6">six</a> <a href="#topic-12">gone</a></section>
<section id="topic-6"><p>Page six.</p><a href="#topic-7">seven</a></section>
<!-- <section id="topic-7"><p>An old seven, taken out.</p></section> -->
<section id="topic-7"><p>Page seven.</p></section>
<section id="topic-6"><p>A second six that does not count.</p></section>
</body></html>)";

// The environment variables that lead to the socket folder, put back as
// they were when the test ends.
class SocketEnvironment {
public:
    SocketEnvironment()
    {
        // An unset variable is stored as no value, apart from one that is set but empty, because
        // the two have to be put back differently. The values stand in the order of kNames.
        for (const char* name : kNames)
            saved_.push_back(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                            : std::nullopt);
    }
    // As a local object's destructor, this also runs when a failed check leaves the test early, so
    // the next row and the viewers started later see the old environment.
    ~SocketEnvironment()
    {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i])
                qputenv(kNames[i], *saved_[i]);
            else
                qunsetenv(kNames[i]);
        }
    }

private:
    // HOME belongs here because a row of socketFolder() points it to a folder of its own when
    // neither of the other two is set.
    static constexpr const char* kNames[] = {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME"};
    std::vector<std::optional<QByteArray>> saved_;
};

// A Unix socket at the path: listening (connections wait, never accepted),
// or left behind by a process that ended (connections are refused).
int socketAt(const QString& path, bool listening)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Zeroed first, so the path copied in below is followed by a terminator. The path has to be
    // shorter than sun_path, which is 108 bytes on Linux.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    std::copy(bytes.begin(), bytes.end(), address.sun_path);
    // Binding creates the socket's file and fails if something already lies at the path.
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        (listening && ::listen(fd, 4) != 0))
        qFatal("cannot make a socket at %s", qPrintable(path));
    // Closing the descriptor leaves the socket's file where it is, with nobody behind it. There is
    // then nothing for the caller to close, hence -1; a listening descriptor is the caller's to
    // close.
    if (!listening) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Tells a socket left in place from a new one made at the same path. A link is not followed, and 0
// stands for a path that cannot be looked up.
ino_t inodeOf(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// The mask drops the file type and keeps the permissions with the set-id and sticky bits, so the
// result compares directly with a value such as 0700. It is 0 when the path cannot be looked up.
mode_t modeOf(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// A page as text, so a failing comparison says which page it was.
QString pageName(const std::optional<HelpRequest>& page)
{
    if (!page)
        return QStringLiteral("no page");
    // The encoded form tells topics from the contents, and two requests for the same page give the
    // same text. Trimming takes off white space at its ends.
    return QString::fromLatin1(helpviewer::EncodeRequest(*page).trimmed());
}

}  // namespace

// Some tests drive a window in this process, others start the built viewer as a process of its
// own. The two meet through a socket whose name depends on the help file and the display, in the
// runtime folder that initTestCase() sets up. For that reason the tests that start viewers each
// write a help file under a different name.
class HelpViewerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void showsTheRequestedPage_data();
    void showsTheRequestedPage();
    void followsLinksBackAndForward();
    void findBarAndClosingKeys();
    void complains_data();
    void complains();
    void aRequestDuringAComplaintWaitsForIt();

    void readsTheCommandLine_data();
    void readsTheCommandLine();
    void aSecondViewerHandsItsRequestsToTheOpenOne();
    void tenViewersStartedAtOnceLeaveOneWindow();
    void socketFolder_data();
    void socketFolder();
    void oneNamePerFileAndDisplay();
    void replacesAStaleSocket();
    void leavesASilentListenerAlone();
    void aFifoAsHelpFileLeavesOneViewer();

    void shippedHelpFileHoldsEveryTopicAndLink();

private:
    QString writeHelpFile(const QString& name, const QByteArray& text);
    std::unique_ptr<HelpWindow> makeWindow(const QString& file);

    QTemporaryDir folder_;
    // Filled by the windows that makeWindow() makes and emptied by it, so a test can have just one
    // such window at a time.
    QStringList complaints_;
};

void HelpViewerTest::initTestCase()
{
    QVERIFY(folder_.isValid());
    // Keeps this run's socket names apart from any viewer the user runs.
    QVERIFY(QDir(folder_.path()).mkdir(QStringLiteral("runtime")));
    // A runtime folder that is open to others is passed over for the cache folder, as
    // socketFolder() shows. The permissions are therefore cut down to the owner's.
    QFile::setPermissions(folder_.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Processes started from here inherit the variable, so the viewers look for their socket in
    // the same folder as this test.
    qputenv("XDG_RUNTIME_DIR", folder_.filePath(QStringLiteral("runtime")).toLocal8Bit());
}

// An older file of the same name is overwritten. The path comes back so that it can also serve for
// the socket's name and in the expected complaint.
QString HelpViewerTest::writeHelpFile(const QString& name, const QByteArray& text)
{
    const QString path = folder_.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The reporter refers to the test object and adds to complaints_, which starts empty for each
// window.
std::unique_ptr<HelpWindow> HelpViewerTest::makeWindow(const QString& file)
{
    complaints_.clear();
    return std::make_unique<HelpWindow>(
        QFile::encodeName(file), [this](QWidget*, const QString& text) { complaints_ << text; });
}

// Ctrl+F opens the find bar, typing finds, F3 and Shift+F3 go on forwards and
// backwards round the page, Escape closes the bar and then the window; Ctrl+W
// closes the window too.
void HelpViewerTest::findBarAndClosingKeys()
{
    // The search needs a page on which a word occurs at least twice, and the contents of the
    // shipped file have "duration" more than once.
    const auto window = makeWindow(QStringLiteral(KESTRUNE_HELP_FILE));
    QVERIFY(window->showRequest(HelpRequest::ForContents()));
    // Without an active window no widget has the focus, and the keys sent to the focused widget
    // below would have no receiver.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto* browser = window->findChild<QTextBrowser*>(QStringLiteral("browser"));
    helpviewer::FindBar* bar = window->findBar();
    QVERIFY(!bar->isVisible());

    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar->isVisible());
    QCOMPARE(QApplication::focusWidget(), bar->field());
    QTest::keyClicks(bar->field(), QStringLiteral("duration"));
    // The match is the browser's selection. It is put in lower case because the page may spell the
    // word with a capital.
    QCOMPARE(browser->textCursor().selectedText().toLower(), QStringLiteral("duration"));
    // Where a match begins identifies it, since the selected word itself is the same at each
    // match.
    const int first = browser->textCursor().selectionStart();
    QTest::keyClick(bar->field(), Qt::Key_F3);
    const int second = browser->textCursor().selectionStart();
    QVERIFY(second > first);
    QTest::keyClick(bar->field(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(browser->textCursor().selectionStart(), first);
    QTest::keyClick(bar->field(), Qt::Key_F3, Qt::ShiftModifier);  // round past the start
    // From the first match, going backwards can only end at a later one. A search that stopped at
    // the top would leave the selection at first, and this check would fail.
    QVERIFY(browser->textCursor().selectionStart() > first);
    // The note stays empty while matches are found, even after going round the page.
    QVERIFY(bar->note()->text().isEmpty());
    // With the old text selected, typing replaces it. Otherwise the new words would be added to
    // the search for "duration".
    bar->field()->selectAll();
    QTest::keyClicks(bar->field(), QStringLiteral("no such words"));
    QVERIFY(!bar->note()->text().isEmpty());

    // The focused widget is asked for again before each press, because closing the bar moves the
    // focus away from its field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    QVERIFY(window->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!window->isVisible());

    // Closing hides the window and does not use it up: a new request shows it again.
    QVERIFY(window->showRequest(HelpRequest::ForContents()));
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
    QVERIFY(!window->isVisible());
}

void HelpViewerTest::showsTheRequestedPage_data()
{
    QTest::addColumn<HelpRequest>("request");
    QTest::addColumn<QString>("text");
    QTest::newRow("topic 6, the first of two") << HelpRequest::ForTopic(6) << "Page six.";
    QTest::newRow("topic 7") << HelpRequest::ForTopic(7) << "Page seven.";
    QTest::newRow("contents") << HelpRequest::ForContents() << "All pages.";
}

// Asks a new window for the row's page and checks text, current page, title and complaints
// together, so a right text under a wrong page number is caught too.
void HelpViewerTest::showsTheRequestedPage()
{
    QFETCH(HelpRequest, request);
    QFETCH(QString, text);
    const auto window = makeWindow(writeHelpFile(QStringLiteral("small.hlp"), kSmallHelpFile));

    QVERIFY(window->showRequest(request));

    const auto* browser = window->findChild<QTextBrowser*>(QStringLiteral("browser"));
    // Just the beginning is compared, since the text of the page's links follows it.
    QVERIFY(browser->toPlainText().startsWith(text));
    QCOMPARE(pageName(window->currentPage()), pageName(request));
    QVERIFY(window->isVisible());
    // The file spells the title with a character reference, and the window has to show the plain
    // character.
    QCOMPARE(window->windowTitle(), QStringLiteral("Test & Help"));
    QCOMPARE(complaints_, QStringList());
}

void HelpViewerTest::followsLinksBackAndForward()
{
    const auto window = makeWindow(writeHelpFile(QStringLiteral("small.hlp"), kSmallHelpFile));
    QVERIFY(window->showRequest(HelpRequest::ForContents()));
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto* browser = window->findChild<QTextBrowser*>(QStringLiteral("browser"));
    auto* back = window->findChild<QAction*>(QStringLiteral("back"));
    auto* forward = window->findChild<QAction*>(QStringLiteral("forward"));

    // The signal is emitted directly, which spares the test finding where the link lies on the
    // screen. The window receives it as it would after a click.
    emit browser->anchorClicked(QUrl(QStringLiteral("#topic-6")));
    emit browser->anchorClicked(QUrl(QStringLiteral("#topic-7")));
    QCOMPARE(pageName(window->currentPage()), pageName(HelpRequest::ForTopic(7)));
    QVERIFY(back->isEnabled());
    QVERIFY(!forward->isEnabled());

    // Two steps back lead from topic 7 over topic 6 to the contents, the first page shown, so
    // nothing is left to go back to.
    QTest::keyClick(window.get(), Qt::Key_Left, Qt::AltModifier);
    QTest::keyClick(window.get(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(pageName(window->currentPage()), pageName(HelpRequest::ForContents()));
    QVERIFY(browser->toPlainText().startsWith(QStringLiteral("All pages.")));
    QVERIFY(!back->isEnabled());

    // One step forward reaches topic 6. Topic 7 still lies ahead, which is why forward stays
    // enabled.
    QTest::keyClick(window.get(), Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(pageName(window->currentPage()), pageName(HelpRequest::ForTopic(6)));
    QVERIFY(forward->isEnabled());

    // A new page drops the pages ahead.
    emit browser->anchorClicked(QUrl(QStringLiteral("#contents")));
    // Topic 7 lay ahead before this link was followed. Opening the contents from topic 6 removed
    // it.
    QVERIFY(!forward->isEnabled());

    // A link to a page the file lacks is reported and leads nowhere.
    emit browser->anchorClicked(QUrl(QStringLiteral("#topic-12")));
    QCOMPARE(pageName(window->currentPage()), pageName(HelpRequest::ForContents()));
    // The length is checked before the first entry is read. It also shows that the earlier steps
    // raised no complaint.
    QCOMPARE(complaints_.size(), 1);
    QVERIFY(complaints_[0].contains(QStringLiteral("holds no topic 12.")));
}

// The last column stands for two results at once: what showRequest() returns and whether the
// window is open. Asking for a missing topic is the one case here that complains and still shows a
// page.
void HelpViewerTest::complains_data()
{
    QTest::addColumn<QByteArray>("fileText");  // a null array: no file at all
    QTest::addColumn<HelpRequest>("request");
    QTest::addColumn<QString>("complaint");    // after the file's path
    QTest::addColumn<bool>("showsContents");

    QTest::newRow("missing file") << QByteArray() << HelpRequest::ForTopic(6)
                                  << " cannot be read: No such file or directory." << false;
    QTest::newRow("no help pages in it") << QByteArray("just some text") << HelpRequest::ForContents()
                                         << " cannot be read: it holds no help pages." << false;
    QTest::newRow("unknown topic opens the contents")
        << QByteArray(kSmallHelpFile) << HelpRequest::ForTopic(12) << " holds no topic 12." << true;
    // The file has a page, so it can be read, but there is nothing to fall back on. The window
    // stays closed.
    QTest::newRow("no contents page")
        << QByteArray(R"(<section id="topic-1">One</section>)") << HelpRequest::ForContents()
        << " holds no contents page." << false;
}

void HelpViewerTest::complains()
{
    QFETCH(QByteArray, fileText);
    QFETCH(HelpRequest, request);
    QFETCH(QString, complaint);
    QFETCH(bool, showsContents);
    // A null array is told apart from an empty one, which would still be written as an empty file.
    // The name absent.hlp is one that no test writes.
    const QString path = fileText.isNull() ? folder_.filePath(QStringLiteral("absent.hlp"))
                                           : writeHelpFile(QStringLiteral("faulty.hlp"), fileText);
    const auto window = makeWindow(path);

    QCOMPARE(window->showRequest(request), showsContents);

    QCOMPARE(complaints_, QStringList{QStringLiteral("The help file ") + path + complaint});
    QCOMPARE(window->isVisible(), showsContents);
    if (showsContents)
        QCOMPARE(pageName(window->currentPage()), pageName(HelpRequest::ForContents()));
}

// A missing topic raises a complaint, and a second request arrives from inside it. That request
// must neither be shown before the complaint is over nor be lost.
void HelpViewerTest::aRequestDuringAComplaintWaitsForIt()
{
    const QString path = writeHelpFile(QStringLiteral("small.hlp"), kSmallHelpFile);
    // The reporter is made before the window it has to call exists, so it goes through this
    // pointer, which is set before the first request.
    HelpWindow* self = nullptr;
    QStringList seen;
    HelpWindow window(QFile::encodeName(path), [&](QWidget*, const QString& text) {
        seen << text;
        if (seen.size() == 1) {
            // As if the user asked again while the first box was open.
            self->showRequest(HelpRequest::ForTopic(7));
            seen << QStringLiteral("box closed");
        }
    });
    self = &window;

    window.showRequest(HelpRequest::ForTopic(12));

    // Two entries are the complaint and its closing. A complaint raised for the second request
    // would have made a third.
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[1], QStringLiteral("box closed"));
    // The request for topic 12 falls back to the contents. That topic 7 is the page in the end
    // shows that the waiting request came after it.
    QCOMPARE(pageName(window.currentPage()), pageName(HelpRequest::ForTopic(7)));
}

// In a refused row the expected file is empty, and the request is a placeholder that is not
// compared.
void HelpViewerTest::readsTheCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");  // empty: refused
    // Arguments and file hold one byte per character, as Latin-1 reads them.

    QTest::addColumn<HelpRequest>("request");
    const HelpRequest none;

    QTest::newRow("topic") << QStringList{"--topic", "9", "--", "/a/b.hlp"} << "/a/b.hlp"
                           << HelpRequest::ForTopic(9);
    QTest::newRow("contents") << QStringList{"--contents", "--", "/a/b.hlp"} << "/a/b.hlp"
                              << HelpRequest::ForContents();
    // After the double dash the next argument is the file, even if it is spelled like an option.
    QTest::newRow("file named like an option")
        << QStringList{"--topic", "1", "--", "--contents"} << "--contents" << HelpRequest::ForTopic(1);
    QTest::newRow("file starting with a dash")
        << QStringList{"--contents", "--", "-x y.hlp"} << "-x y.hlp" << HelpRequest::ForContents();
    // This is the largest number that fits 64 bits. The row after it is one higher and has to be
    // refused, not wrapped round to 0.
    QTest::newRow("largest topic") << QStringList{"--topic", "18446744073709551615", "--", "f"} << "f"
                                   << HelpRequest::ForTopic(18446744073709551615ULL);
    QTest::newRow("topic too large") << QStringList{"--topic", "18446744073709551616", "--", "f"} << ""
                                     << none;
    // A number is digits alone. Sign and leading blank, here and in the next row, are refused even
    // though common number readers accept them.
    QTest::newRow("signed topic") << QStringList{"--topic", "+6", "--", "f"} << "" << none;
    QTest::newRow("topic with a blank") << QStringList{"--topic", " 6", "--", "f"} << "" << none;
    QTest::newRow("both") << QStringList{"--topic", "6", "--contents", "--", "f"} << "" << none;
    QTest::newRow("neither") << QStringList{"--", "f"} << "" << none;
    QTest::newRow("no file") << QStringList{"--contents"} << "" << none;
    QTest::newRow("two files") << QStringList{"--contents", "--", "f", "g"} << "" << none;
    // Bytes that are not UTF-8 stay those bytes, never U+FFFD.
    QTest::newRow("a file named in bytes that are not UTF-8")
        << QStringList{"--contents", "--", QStringLiteral("/a/\u00ff\u00fe.hlp")} << QStringLiteral("/a/\u00ff\u00fe.hlp")
        << HelpRequest::ForContents();
    QTest::newRow("unknown option") << QStringList{"--contents", "--style", "x", "--", "f"} << ""
                                    << none;
}

void HelpViewerTest::readsTheCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFETCH(HelpRequest, request);
    QString error;

    QByteArrayList bytes;
    // Latin-1 turns a character up to U+00FF into the one byte of the same value, so the row with
    // U+00FF and U+00FE really passes the bytes 0xff and 0xfe.
    for (const QString& argument : arguments)
        bytes << argument.toLatin1();

    const auto commandLine = helpviewer::ParseViewerArguments(bytes, &error);

    // A refusal has to come with an error text. The test ends here, as there is no command line
    // left to compare.
    if (file.isEmpty()) {
        QVERIFY(!commandLine);
        QVERIFY(!error.isEmpty());
        return;
    }
    QVERIFY2(commandLine, qPrintable(error));
    // The file is compared as bytes, so a name that went through a decoding and came back changed
    // fails here.
    QCOMPARE(commandLine->helpFile, file.toLatin1());
    QCOMPARE(pageName(commandLine->request), pageName(request));
}

void HelpViewerTest::aSecondViewerHandsItsRequestsToTheOpenOne()
{
    // A relative name starting with "-", as the calculator may pass it.
    const QString path = writeHelpFile(QStringLiteral("-hand over.hlp"), kSmallHelpFile);
    // Like a message box, the reporter runs a nested event loop, in which the
    // hand-over connection ends and is deleted.
    QStringList complaints;
    // The nested loop runs for 300 ms, long enough for the handing viewer to get its answer and
    // leave while the complaint is still open.
    const auto window = std::make_unique<HelpWindow>(QFile::encodeName(path), [&](QWidget*, const QString& text) {
        complaints << text;
        QEventLoop box;
        QTimer::singleShot(300, &box, &QEventLoop::quit);
        box.exec();
    });
    helpviewer::RequestServer server;
    // The server listens under the name made from the full path, while the viewers below are given
    // a relative one. They find each other only if both spellings lead to the same name.
    QVERIFY(server.listen(helpviewer::ServerNameFor(QFile::encodeName(path))));
    // This process plays the open viewer: requests that arrive at the socket go straight to its
    // window.
    connect(&server, &helpviewer::RequestServer::requested, window.get(), &HelpWindow::showRequest);
    QVERIFY(window->showRequest(HelpRequest::ForContents()));

    // The third request names a topic that does not exist, and the contents shown by the second
    // are expected to stay. The fourth shows that the window still takes requests after that
    // complaint.
    const QList<std::pair<QStringList, HelpRequest>> requests = {
        {{"--topic", "7"}, HelpRequest::ForTopic(7)},
        {{"--contents"}, HelpRequest::ForContents()},
        {{"--topic", "12"}, HelpRequest::ForContents()},  // no such topic: stays
        {{"--topic", "6"}, HelpRequest::ForTopic(6)},
    };
    for (const auto& [options, expected] : requests) {
        QProcess viewer;
        // The file is named relative to this folder, so the viewer has to start in it.
        viewer.setWorkingDirectory(folder_.path());
        viewer.start(QStringLiteral(KESTRUNE_VIEWER),
                     options + QStringList{QStringLiteral("--"), QStringLiteral("-hand over.hlp")});
        // The open viewer answers from this event loop, run as the program
        // runs it; a viewer that did not hand over would stay open and never
        // finish.
        QEventLoop loop;
        connect(&viewer, &QProcess::finished, &loop, &QEventLoop::quit);
        // Puts a limit on the wait. If the viewer is still running after 20 seconds, the loop ends
        // and the check of its state below fails. The timer goes with the loop if that ends
        // sooner.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        QVERIFY(viewer.waitForStarted());
        loop.exec();
        QCOMPARE(viewer.state(), QProcess::NotRunning);
        QCOMPARE(viewer.exitStatus(), QProcess::NormalExit);
        // This holds for the missing topic as well: the viewer has done its part once the request
        // is handed over, and the complaint is the open window's.
        QCOMPARE(viewer.exitCode(), 0);
        // The viewer may be gone before the window has dealt with the request, so the page is
        // looked at repeatedly for a while.
        QTRY_COMPARE(pageName(window->currentPage()), pageName(expected));
    }
    // Four requests give one complaint, and it is raised here, in the window that was open.
    QCOMPARE(complaints, QStringList{QStringLiteral("The help file ") + path +
                                     QStringLiteral(" holds no topic 12.")});
}

void HelpViewerTest::tenViewersStartedAtOnceLeaveOneWindow()
{
    const QString path = writeHelpFile(QStringLiteral("ten.hlp"), kSmallHelpFile);
    std::vector<std::unique_ptr<QProcess>> viewers;
    for (int i = 0; i < 10; ++i) {
        // A QProcess can be neither copied nor moved, so the vector holds pointers.
        viewers.push_back(std::make_unique<QProcess>());
        viewers.back()->start(QStringLiteral(KESTRUNE_VIEWER),
                              {QStringLiteral("--topic"), QStringLiteral("6"), QStringLiteral("--"), path});
    }
    const auto finished = [&] {
        return std::count_if(viewers.begin(), viewers.end(), [](const auto& viewer) {
            return viewer->state() == QProcess::NotRunning;
        });
    };
    // Waits up to 30 seconds while events are handled, counting afresh each time. One viewer keeps
    // the window, so nine of the ten have to finish. If two opened a window, the count would stop
    // at eight.
    QTRY_COMPARE_WITH_TIMEOUT(finished(), 9, 30000);
    // Finishing is not enough: each of the nine must also have ended normally with exit code 0.
    for (const auto& viewer : viewers) {
        if (viewer->state() == QProcess::NotRunning) {
            // What the viewer said tells a refused hand-over from a crash.
            QVERIFY2(viewer->exitStatus() == QProcess::NormalExit && viewer->exitCode() == 0,
                     qPrintable(QStringLiteral("exit code %1: %2")
                                    .arg(viewer->exitCode())
                                    .arg(QString::fromLocal8Bit(viewer->readAllStandardError()))));
            continue;
        }
        viewer->kill();  // the one that keeps the window
        viewer->waitForFinished();
    }
}

// The folders are tried in order: the runtime folder, then kestrune-help in the cache folder, then
// the same under .cache in the home folder. The first two columns describe what is found there and
// the third where the socket ends up.
void HelpViewerTest::socketFolder_data()
{
    QTest::addColumn<QString>("runtime");  // the runtime folder: private, open, link, unset
    QTest::addColumn<QString>("cache");    // the cache folder: missing, home, open, link, shared
    QTest::addColumn<QString>("expected");  // runtime, cache, home, or none

    QTest::newRow("the private runtime folder") << "private" << "missing" << "runtime";
    QTest::newRow("a runtime folder open to others") << "open" << "missing" << "cache";
    QTest::newRow("a link to a private runtime folder") << "link" << "missing" << "cache";
    QTest::newRow("no runtime folder") << "unset" << "missing" << "cache";
    QTest::newRow("no runtime or cache folder named") << "unset" << "home" << "home";
    // "Our folder" is kestrune-help inside the cache folder. If it cannot be used, the search ends
    // with no folder at all, and no other place is tried.
    QTest::newRow("our folder open to others") << "unset" << "open" << "none";
    QTest::newRow("our folder a link") << "unset" << "link" << "none";
    // Here the folder above ours is the trouble: who may write to it could put another folder in
    // the place of ours.
    QTest::newRow("a cache folder others may write to") << "unset" << "shared" << "none";
}

// Builds the row's folders, points the environment at them and compares the chosen folder with the
// one expected.
void HelpViewerTest::socketFolder()
{
    QFETCH(QString, runtime);
    QFETCH(QString, cache);
    QFETCH(QString, expected);
    // Has to come before the first change to the environment, since it remembers the values it
    // finds.
    const SocketEnvironment restored;
    // Each row gets a temporary folder of its own, so a folder made for one row is not found by
    // the next.
    QTemporaryDir scratch;
    const QDir base(scratch.path());
    const auto makeFolder = [&](const QString& name, QFile::Permissions permissions) {
        // Folders above the named one are made as well, so asking for cache/kestrune-help also
        // creates cache. The permissions set below are those of the last folder alone.
        QVERIFY(base.mkpath(name));
        QVERIFY(QFile::setPermissions(base.filePath(name), permissions));
    };
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions open = owner | QFile::ReadOther | QFile::ExeOther | QFile::WriteOther;

    if (runtime == QLatin1String("unset")) {
        qunsetenv("XDG_RUNTIME_DIR");
    } else {
        if (runtime == QLatin1String("link")) {
            makeFolder(QStringLiteral("real-run"), owner);
            QVERIFY(QFile::link(base.filePath(QStringLiteral("real-run")), base.filePath(QStringLiteral("run"))));
        } else {
            makeFolder(QStringLiteral("run"), runtime == QLatin1String("open") ? open : owner);
        }
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(base.filePath(QStringLiteral("run"))));
    }
    // Where the cache is "missing", this names a folder that does not exist. In the rows that
    // expect it, kestrune-help therefore has to be created during the call.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(base.filePath(QStringLiteral("cache"))));
    if (cache == QLatin1String("home")) {
        qunsetenv("XDG_CACHE_HOME");
        makeFolder(QStringLiteral("home"), owner);
        qputenv("HOME", QFile::encodeName(base.filePath(QStringLiteral("home"))));
    } else if (cache == QLatin1String("open")) {
        makeFolder(QStringLiteral("cache/kestrune-help"), open);
    } else if (cache == QLatin1String("link")) {
        makeFolder(QStringLiteral("cache"), owner);
        makeFolder(QStringLiteral("elsewhere"), owner);
        QVERIFY(QFile::link(base.filePath(QStringLiteral("elsewhere")),
                            base.filePath(QStringLiteral("cache/kestrune-help"))));
    } else if (cache == QLatin1String("shared")) {
        makeFolder(QStringLiteral("cache"), owner | QFile::WriteGroup | QFile::ReadGroup | QFile::ExeGroup);
    }

    const QString folder = helpviewer::PrivateSocketFolder();

    const QString wanted = expected == QLatin1String("runtime") ? base.filePath(QStringLiteral("run"))
                           : expected == QLatin1String("cache")
                               ? base.filePath(QStringLiteral("cache/kestrune-help"))
                           : expected == QLatin1String("home")
                               ? base.filePath(QStringLiteral("home/.cache/kestrune-help"))
                               : QString();
    QCOMPARE(folder, wanted);
    // The two functions have to agree: without a private folder there is no socket name either, so
    // an empty name tells a caller that no hand-over is possible.
    QCOMPARE(helpviewer::ServerNameFor("/a/b.hlp").isEmpty(), wanted.isEmpty());
    // The mode is checked whether the folder was there before or has just been created.
    if (!wanted.isEmpty())
        QCOMPARE(modeOf(wanted), mode_t(0700));
}

// Each display of a session gets a viewer of its own; every spelling of one
// file's path on one display names the same one.
void HelpViewerTest::oneNamePerFileAndDisplay()
{
    const QString path = writeHelpFile(QStringLiteral("named.hlp"), kSmallHelpFile);
    const QString spelledOtherwise = folder_.filePath(QStringLiteral("./sub/../named.hlp"));
    // The folder has to exist for the other spelling to be a valid path, as the system walks into
    // sub before it steps back out.
    QVERIFY(QDir(folder_.path()).mkpath(QStringLiteral("sub")));
    const QStringList displays = {QStringLiteral("x11 :0"), QStringLiteral("x11 :1"),
                                  QStringLiteral("wayland wayland-0"), QStringLiteral("wayland wayland-1")};
    QSet<QString> names;
    for (const QString& display : displays) {
        const QString name = helpviewer::SocketFileName(QFile::encodeName(path), display);
        // For one display, both spellings of the path have to give the same name. Otherwise a
        // second viewer would open beside the first.
        QCOMPARE(helpviewer::SocketFileName(QFile::encodeName(spelledOtherwise), display), name);
        names.insert(name);
    }
    // A set drops duplicates, so four entries mean that the four displays got four different
    // names.
    QCOMPARE(names.size(), displays.size());
    // Bytes that are not UTF-8 name another file than the U+FFFD they decode to.
    QVERIFY(helpviewer::SocketFileName("/a/\xff\xfe.hlp", displays[0]) !=
            helpviewer::SocketFileName(QStringLiteral("/a/\ufffd\ufffd.hlp").toUtf8(), displays[0]));
    QCOMPARE(helpviewer::ThisDisplay(), QGuiApplication::platformName());  // offscreen here
}

void HelpViewerTest::replacesAStaleSocket()
{
    // The server's name is the full path of the socket's file, which is why socketAt() can bind to
    // it directly.
    const QString name = helpviewer::ServerNameFor(QFile::encodeName(writeHelpFile(QStringLiteral("stale.hlp"), kSmallHelpFile)));
    socketAt(name, false);
    QLocalSocket socket;
    socket.connectToServer(name);
    // Proves that the setup is what it should be: the file exists but nobody answers. A missing
    // file would give another error than a refused connection.
    QVERIFY(!socket.waitForConnected(5000));
    QCOMPARE(socket.error(), QLocalSocket::ConnectionRefusedError);

    helpviewer::RequestServer server;
    // With nobody to take the request, claim() is expected to clear the way and listen itself, not
    // to report a hand-over.
    QCOMPARE(server.claim(name, HelpRequest::ForTopic(6)), helpviewer::RequestServer::Claim::Listening);


    // The client that was refused before now gets through under the same name, so the leftover
    // file no longer stands in the way.
    socket.connectToServer(name);
    QVERIFY(socket.waitForConnected(5000));
}

// A viewer that does not answer (busy, stopped, or not a viewer at all) keeps
// its socket, and a later viewer neither opens a second window nor waits on.
void HelpViewerTest::leavesASilentListenerAlone()
{
    const QString path = writeHelpFile(QStringLiteral("silent.hlp"), kSmallHelpFile);
    const QString name = helpviewer::ServerNameFor(QFile::encodeName(path));
    // The system completes connections to a listening socket without the process accepting them.
    // The viewer can therefore connect and send, but no answer comes.
    const int listener = socketAt(name, true);
    // Noted before the viewer starts, for the comparison at the end: a socket removed and made
    // again at this path would have another inode.
    const ino_t listening = inodeOf(name);

    QProcess viewer;
    viewer.start(QStringLiteral(KESTRUNE_VIEWER), {QStringLiteral("--topic"), QStringLiteral("6"),
                                                   QStringLiteral("--"), path});
    // Blocking is fine here, since nothing in this process has to answer. A viewer that opened a
    // window would stay, and the wait would run out after 30 seconds.
    const bool finished = viewer.waitForFinished(30000);
    if (!finished)
        viewer.kill();
    ::close(listener);

    QVERIFY(finished);
    // An unanswered request is a failure, with its reason on standard error, unlike a hand-over,
    // which ends with 0.
    QCOMPARE(viewer.exitCode(), 1);
    QVERIFY(viewer.readAllStandardError().contains("does not answer"));
    QCOMPARE(inodeOf(name), listening);
}

// Opening a FIFO waits for a writer unless it is opened without blocking;
// a viewer stuck there could not answer the next ones, and each F1 would
// leave one more process waiting.
void HelpViewerTest::aFifoAsHelpFileLeavesOneViewer()
{
    const QString path = folder_.filePath(QStringLiteral("pipe.hlp"));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const QStringList arguments{QStringLiteral("--topic"), QStringLiteral("6"), QStringLiteral("--"), path};
    QProcess first;  // shows its complaint and keeps the window
    first.start(QStringLiteral(KESTRUNE_VIEWER), arguments);
    // The socket's file shows that the first viewer has claimed the name. Without this wait one of
    // the later viewers might claim it first and keep running, and the checks would be about the
    // wrong process.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(helpviewer::ServerNameFor(QFile::encodeName(path))), 20000);

    int handedOver = 0;
    for (int i = 0; i < 4; ++i) {
        QProcess later;
        later.start(QStringLiteral(KESTRUNE_VIEWER), arguments);
        // A viewer that waited for the FIFO's writer, or for an answer from a first viewer stuck
        // there, would not finish in time.
        QVERIFY(later.waitForFinished(20000));
        QCOMPARE(later.exitCode(), 0);
        ++handedOver;
    }

    QCOMPARE(handedOver, 4);
    // After four hand-overs the first viewer is still the one process left. It does not end by
    // itself, so it is killed here.
    QCOMPARE(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}

// Checks the real help file and not a sample: it has to be readable, hold the five topics with a
// link to each on the contents page, and have no internal link that leads nowhere.
void HelpViewerTest::shippedHelpFileHoldsEveryTopicAndLink()
{
    const helpviewer::HelpFileReading reading = helpviewer::ReadHelpFile(KESTRUNE_HELP_FILE);
    QVERIFY2(reading.document, qPrintable(reading.failure));
    const helpviewer::HelpDocument& document = *reading.document;
    QVERIFY(document.contents);
    // The topics are looked up by 64-bit numbers here, while the loop below uses int for putting
    // them into text.
    for (const quint64 topic : {1, 6, 7, 9, 10})
        QVERIFY2(document.topics.count(topic) == 1, qPrintable(QString::number(topic)));

    for (const int topic : {1, 6, 7, 9, 10})
        QVERIFY(document.contents->contains(QStringLiteral("href=\"#topic-%1\"").arg(topic)));

    // The contents and the topics go into one list, so links between topics are followed up as
    // well.
    QStringList pages{*document.contents};
    for (const auto& [number, page] : document.topics)
        pages << page;
    // The raw string has a delimiter of its own because the pattern contains a closing bracket
    // followed by a quote, which would end a plain one. The pages are written out by the parser
    // with double quotes, so other quoting need not be matched.
    static const QRegularExpression link(QStringLiteral(R"re(href="#(contents|topic-(\d+))")re"));
    int linksChecked = 0;
    for (const QString& page : pages) {
        for (auto it = link.globalMatch(page); it.hasNext(); ++linksChecked) {
            const QRegularExpressionMatch match = it.next();
            // The second group holds the digits and is empty for a link to the contents. Those
            // need no lookup, as the contents page was checked above.
            const bool resolves = match.captured(1) == QLatin1String("contents")
                                      ? true
                                      : document.topics.count(match.captured(2).toULongLong()) == 1;
            QVERIFY2(resolves, qPrintable(match.captured(0)));
        }
    }
    // Without a lower bound, a pattern that matched nothing would let the test pass with no link
    // checked.
    QVERIFY2(linksChecked >= 5, "the contents' links to the five topics at least");
}

// Supplies main() with an application object for the windows. The generated code is included at
// the end because the test class is declared in this source file.
QTEST_MAIN(HelpViewerTest)
#include "test_helpviewer.moc"

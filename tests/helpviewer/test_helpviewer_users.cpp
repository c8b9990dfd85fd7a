// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// The viewer's single-instance link against another user on the same
// machine: that user can neither catch the requests nor send any. Needs two
// user ids, so it runs as root and starts the other user's side with setpriv
// as "nobody"; elsewhere it is skipped (exit code 77).
#include "helpviewer/helprequest.h"
#include "helpviewer/singleinstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

#include <pwd.h>
#include <unistd.h>

using helpviewer::HelpRequest;

namespace {

const char* const kHelpFile = R"(<section id="contents">All</section><section id="topic-6">Six</section>)";

const QFile::Permissions kEveryone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                     QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                     QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// Why this program cannot run here, or nothing.
QString reasonToSkip()
{
    if (::geteuid() != 0)
        return QStringLiteral("needs root to run a second user id (setpriv as nobody)");
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        return QStringLiteral("setpriv is not installed");
    if (::getpwnam("nobody") == nullptr)
        return QStringLiteral("there is no user nobody");
    return {};
}

}  // namespace

class HelpViewerUsersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void anotherUsersListenerWhereTheSocketUsedToBeGetsNothing();
    void aRuntimeFolderOfAnotherUserIsNotUsed();
    void theViewerTellsAnotherUsersListenerNothing();
    void theViewerTakesNoRequestFromAnotherUser();

private:
    // The other user's end of a socket, started as nobody.
    std::unique_ptr<QProcess> asNobody(const QStringList& arguments);
    std::unique_ptr<QProcess> listenAsNobody(const QString& path);
    QString log() const { return shared_.filePath(QStringLiteral("heard")); }

    QTemporaryDir folder_;  // ours alone
    QDir shared_;           // open to nobody too
    QString peer_;          // the other user's program, where nobody may run it
};

void HelpViewerUsersTest::initTestCase()
{
    QVERIFY(folder_.isValid());
    shared_ = QDir(QDir::tempPath());
    const QString sharedName = QStringLiteral("kestrune-users-") + QString::number(QCoreApplication::applicationPid());
    QVERIFY(shared_.mkpath(sharedName));
    QVERIFY(shared_.cd(sharedName));
    QVERIFY(QFile::setPermissions(shared_.path(), kEveryone));
    peer_ = shared_.filePath(QStringLiteral("socket_peer"));
    QVERIFY(QFile::copy(QStringLiteral(KESTRUNE_SOCKET_PEER), peer_));
    QVERIFY(QFile::setPermissions(peer_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                             QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

std::unique_ptr<QProcess> HelpViewerUsersTest::asNobody(const QStringList& arguments)
{
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral("setpriv"),
                   QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                               QStringLiteral("--clear-groups"), peer_} +
                       arguments);
    return process;
}

std::unique_ptr<QProcess> HelpViewerUsersTest::listenAsNobody(const QString& path)
{
    QFile::remove(log());
    auto listener = asNobody({QStringLiteral("listen"), path, log()});
    if (!listener->waitForReadyRead(10000) || listener->readLine() != "ready\n")
        qFatal("the other user's listener did not start: %s", listener->readAllStandardError().constData());
    return listener;
}

// Without XDG_RUNTIME_DIR and with the fallback runtime folder taken by the
// other user, the viewer used to listen in the shared temporary folder under
// a name anyone can compute; a listener there answering "ok" caught every
// request.
void HelpViewerUsersTest::anotherUsersListenerWhereTheSocketUsedToBeGetsNothing()
{
    const QString path = folder_.filePath(QStringLiteral("kestrune.hlp"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(kHelpFile) > 0);
    file.close();
    QVERIFY(QDir(shared_.path()).mkpath(QStringLiteral("runtime-root")));
    QVERIFY(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("nobody"), shared_.filePath(QStringLiteral("runtime-root"))}) == 0);
    // The name the viewer takes for the file on the platform it runs on here.
    const QString socketName = helpviewer::SocketFileName(QFile::encodeName(path), QStringLiteral("offscreen"));
    const auto listener = listenAsNobody(shared_.filePath(socketName));
    QVERIFY(QDir(folder_.path()).mkpath(QStringLiteral("home")));

    QProcess viewer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.remove(QStringLiteral("XDG_CACHE_HOME"));
    environment.insert(QStringLiteral("HOME"), folder_.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("TMPDIR"), shared_.path());
    viewer.setProcessEnvironment(environment);
    viewer.start(QStringLiteral(KESTRUNE_VIEWER), {QStringLiteral("--topic"), QStringLiteral("6"), QStringLiteral("--"), path});

    // The viewer keeps its own window and listens in the user's own folder.
    const QDir own(folder_.filePath(QStringLiteral("home/.cache/kestrune-help")));
    QTRY_VERIFY_WITH_TIMEOUT(own.exists(socketName), 20000);
    QCOMPARE(viewer.state(), QProcess::Running);
    viewer.kill();
    viewer.waitForFinished();
    QVERIFY(!QFileInfo::exists(log()));
}

void HelpViewerUsersTest::aRuntimeFolderOfAnotherUserIsNotUsed()
{
    const QString runtime = folder_.filePath(QStringLiteral("theirs"));
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QCOMPARE(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("nobody"), runtime}), 0);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(folder_.filePath(QStringLiteral("cache"))));

    QCOMPARE(helpviewer::PrivateSocketFolder(), folder_.filePath(QStringLiteral("cache/kestrune-help")));
}

// Where another user's listener is reached all the same (a folder open to
// both), the request does not go out.
void HelpViewerUsersTest::theViewerTellsAnotherUsersListenerNothing()
{
    const QString name = shared_.filePath(QStringLiteral("their-socket"));
    const auto listener = listenAsNobody(name);

    QCOMPARE(helpviewer::SendToRunningViewer(name, HelpRequest::ForTopic(6)), helpviewer::HandOver::Foreign);
    helpviewer::RequestServer server;
    QCOMPARE(server.claim(name, HelpRequest::ForTopic(6)), helpviewer::RequestServer::Claim::Alone);

    listener->kill();
    listener->waitForFinished();
    QVERIFY(!QFileInfo::exists(log()));
}

void HelpViewerUsersTest::theViewerTakesNoRequestFromAnotherUser()
{
    const QString name = shared_.filePath(QStringLiteral("our-socket"));
    helpviewer::RequestServer server;
    QVERIFY(server.listen(name));
    QVERIFY(QFile::setPermissions(name, kEveryone));
    QSignalSpy requests(&server, &helpviewer::RequestServer::requested);

    const auto sender = asNobody({QStringLiteral("send"), name, QStringLiteral("topic 6")});
    QTRY_COMPARE_WITH_TIMEOUT(sender->state(), QProcess::NotRunning, 20000);
    QCoreApplication::processEvents();

    QCOMPARE(sender->exitCode(), 0);  // it did reach the socket
    QCOMPARE(sender->readAllStandardOutput(), QByteArray());
    QCOMPARE(requests.count(), 0);
}

int main(int argc, char* argv[])
{
    if (const QString reason = reasonToSkip(); !reason.isEmpty()) {
        std::printf("skipped: %s\n", qPrintable(reason));
        return 77;
    }
    QCoreApplication application(argc, argv);
    HelpViewerUsersTest test;
    const int result = QTest::qExec(&test, argc, argv);
    QDir(QDir::tempPath() + QStringLiteral("/kestrune-users-") + QString::number(QCoreApplication::applicationPid()))
        .removeRecursively();
    return result;
}

#include "test_helpviewer_users.moc"

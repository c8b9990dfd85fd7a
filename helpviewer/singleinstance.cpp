// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "helpviewer/singleinstance.h"

#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QLockFile>

#include <cerrno>
#include <cstdlib>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace helpviewer {
namespace {

constexpr int kWaitMilliseconds = 3000;
// Viewers that find a socket take turns; one waits for a few slow answers.
constexpr int kLockWaitMilliseconds = 4 * kWaitMilliseconds;
constexpr qint64 kLongestLine = 64;
const QByteArray kAcknowledgement = QByteArrayLiteral("ok\n");

// A directory itself (not a link to one), the user's own, closed to others.
bool isPrivateFolder(const QByteArray& path)
{
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & 07777) == 0700;
}

// A folder of the user's in which no one else can put or swap entries.
bool isUsersOwnFolder(const QByteArray& path)
{
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QByteArray cacheFolder()
{
    const QByteArray cache = qgetenv("XDG_CACHE_HOME");
    if (cache.startsWith('/'))
        return cache;
    QByteArray home = qgetenv("HOME");
    if (!home.startsWith('/')) {
        const passwd* user = ::getpwuid(::geteuid());
        if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] != '/')
            return {};
        home = user->pw_dir;
    }
    return home + "/.cache";
}

std::optional<uid_t> peerUser(qintptr descriptor)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

bool peerIsThisUser(qintptr descriptor)
{
    return peerUser(descriptor) == ::geteuid();
}

}  // namespace

QString PrivateSocketFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && isPrivateFolder(runtime))
        return QFile::decodeName(runtime);

    const QByteArray cache = cacheFolder();
    if (cache.isEmpty())
        return {};
    if (::mkdir(cache.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    if (!isUsersOwnFolder(cache))
        return {};
    const QByteArray folder = cache + "/kestrune-help";
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return isPrivateFolder(folder) ? QFile::decodeName(folder) : QString();
}

QString ThisDisplay()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == u"xcb") {
        // host:display.screen; the screens of one display are one session.
        QString display = QString::fromLocal8Bit(qgetenv("DISPLAY"));
        const qsizetype colon = display.lastIndexOf(u':');
        const qsizetype dot = display.indexOf(u'.', colon + 1);
        if (colon >= 0 && dot > colon)
            display.truncate(dot);
        return QStringLiteral("x11 ") + display;
    }
    if (platform.startsWith(u"wayland")) {
        // The compositor's socket, in the runtime folder unless a path.
        const QByteArray socket = qgetenv("WAYLAND_DISPLAY");
        return QStringLiteral("wayland ") +
               (socket.isEmpty() ? QStringLiteral("wayland-0") : QString::fromLocal8Bit(socket));
    }
    return platform;
}

QString SocketFileName(const QByteArray& helpFile, const QString& display)
{
    QByteArray path;
    if (char* real = ::realpath(helpFile.constData(), nullptr)) {
        path = real;
        std::free(real);
    } else {  // a missing file: the same name for each try
        path = helpFile;
        if (!path.startsWith('/')) {
            if (char* folder = ::getcwd(nullptr, 0)) {
                path = QByteArray(folder) + '/' + path;
                std::free(folder);
            }
        }
    }
    const QByteArray hash =
        QCryptographicHash::hash(path + '\0' + display.toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(32);
    return QStringLiteral("kestrune-help-") + QString::fromLatin1(hash);
}

QString ServerNameFor(const QByteArray& helpFile, const QString& display)
{
    const QString folder = PrivateSocketFolder();
    if (folder.isEmpty())
        return {};
    const QString name = folder + u'/' + SocketFileName(helpFile, display);
    // A longer name would not fit a socket address.
    if (QFile::encodeName(name).size() >= static_cast<qsizetype>(sizeof(sockaddr_un::sun_path)))
        return {};
    return name;
}

HandOver SendToRunningViewer(const QString& serverName, const HelpRequest& request)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(kWaitMilliseconds)) {
        const QLocalSocket::LocalSocketError error = socket.error();
        return error == QLocalSocket::ConnectionRefusedError || error == QLocalSocket::ServerNotFoundError
                   ? HandOver::NoViewer
                   : HandOver::NoAnswer;
    }
    if (!peerIsThisUser(socket.socketDescriptor()))
        return HandOver::Foreign;
    socket.write(EncodeRequest(request));
    if (!socket.waitForBytesWritten(kWaitMilliseconds))
        return HandOver::NoAnswer;
    // Only an answer shows that a live viewer read the request.
    while (socket.bytesAvailable() < kAcknowledgement.size())
        if (!socket.waitForReadyRead(kWaitMilliseconds))
            return HandOver::NoAnswer;
    return socket.read(kAcknowledgement.size()) == kAcknowledgement ? HandOver::Taken : HandOver::NoAnswer;
}

RequestServer::RequestServer(QObject* parent) : QObject(parent)
{
    // No access options: with them Qt replaces a socket of the same name
    // instead of failing, and the folder is closed to others already.
    connect(&server_, &QLocalServer::newConnection, this, &RequestServer::acceptConnections);
}

RequestServer::Claim RequestServer::claim(const QString& serverName, const HelpRequest& request)
{
    // Viewers that find the name taken decide one at a time, so that none
    // removes a socket that another has just begun to listen on.
    QLockFile lock(serverName + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMilliseconds))
        return Claim::Busy;
    if (server_.listen(serverName))
        return Claim::Listening;
    switch (SendToRunningViewer(serverName, request)) {
    case HandOver::Taken:
        return Claim::HandedOver;
    case HandOver::NoAnswer:
        return Claim::Busy;
    case HandOver::Foreign:
        return Claim::Alone;
    case HandOver::NoViewer:
        break;
    }
    QLocalServer::removeServer(serverName);
    return server_.listen(serverName) ? Claim::Listening : Claim::Alone;
}

bool RequestServer::listen(const QString& serverName)
{
    return server_.listen(serverName);
}

void RequestServer::acceptConnections()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kLongestLine)
                    socket->abort();
                return;
            }
            const std::optional<HelpRequest> request = DecodeRequest(socket->readLine(kLongestLine + 1));
            if (!request) {
                socket->abort();
                return;
            }
            socket->write(kAcknowledgement);
            socket->disconnectFromServer();
            // Shown from the event loop, not from inside the socket's signal:
            // a complaint box runs a nested loop that may delete the socket.
            QMetaObject::invokeMethod(
                this, [this, shown = *request] { emit requested(shown); }, Qt::QueuedConnection);
        });
    }
}

}  // namespace helpviewer

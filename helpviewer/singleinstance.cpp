#include "helpviewer/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>

namespace helpviewer {
namespace {

constexpr int kWaitMilliseconds = 3000;
constexpr qint64 kLongestLine = 64;
const QByteArray kAcknowledgement = QByteArrayLiteral("ok\n");

}  // namespace

QString ServerNameFor(const QString& helpFile)
{
    const QFileInfo info(helpFile);
    QString path = info.canonicalFilePath();
    if (path.isEmpty())  // a missing file: the same name for each try
        path = QDir::cleanPath(info.absoluteFilePath());
    const QByteArray hash =
        QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    const QString name = QStringLiteral("kestrune-help-") + QString::fromLatin1(hash);
    // The user's own runtime folder keeps other users' viewers apart.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? name : runtime + u'/' + name;
}

bool SendToRunningViewer(const QString& serverName, const HelpRequest& request)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(kWaitMilliseconds))
        return false;
    socket.write(EncodeRequest(request));
    if (!socket.waitForBytesWritten(kWaitMilliseconds))
        return false;
    // Only an answer shows that a live viewer read the request.
    while (socket.bytesAvailable() < kAcknowledgement.size())
        if (!socket.waitForReadyRead(kWaitMilliseconds))
            return false;
    return socket.read(kAcknowledgement.size()) == kAcknowledgement;
}

RequestServer::RequestServer(QObject* parent) : QObject(parent)
{
    // No access options: with them Qt replaces a socket of the same name
    // instead of failing, and the runtime folder is the user's own already.
    connect(&server_, &QLocalServer::newConnection, this, &RequestServer::acceptConnections);
}

bool RequestServer::listen(const QString& serverName)
{
    return server_.listen(serverName);
}

bool RequestServer::listenInPlaceOfLeftOver(const QString& serverName)
{
    QLocalServer::removeServer(serverName);
    return server_.listen(serverName);
}

void RequestServer::acceptConnections()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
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

// One viewer per help file. The first viewer on a file listens on a local
// socket whose name comes from the file's canonical path; a later viewer on
// the same file hands its request over and leaves, so the user keeps one
// window however often help is asked for.
#pragma once

#include "helpviewer/helprequest.h"

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace helpviewer {

// The same for every spelling of the path to one file, and per user.
QString ServerNameFor(const QString& helpFile);

// Hands the request to the viewer listening on that name. Returns whether a
// running viewer took it.
bool SendToRunningViewer(const QString& serverName, const HelpRequest& request);

class RequestServer : public QObject {
    Q_OBJECT

public:
    explicit RequestServer(QObject* parent = nullptr);

    // Starts listening. Fails when the name is taken, by a running viewer or
    // by a socket that one which ended abnormally left behind.
    bool listen(const QString& serverName);
    // Removes such a left-over socket first.
    bool listenInPlaceOfLeftOver(const QString& serverName);

signals:
    void requested(const helpviewer::HelpRequest& request);

private:
    void acceptConnections();

    QLocalServer server_;
};

}  // namespace helpviewer

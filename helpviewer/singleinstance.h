// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// One viewer per help file and display. The first viewer on a file listens
// on a local socket whose name comes from the file's canonical path and the
// display it shows its window on; a later viewer on the same file and display
// hands its request over and leaves, so the user keeps one window however
// often help is asked for. A user logged in twice (two X displays, or X11 and
// Wayland) shares one runtime folder but gets a viewer in each session.
//
// The sockets lie only in a folder that belongs to the user and that no one
// else may enter, and both ends check that the other runs as the same user:
// another user must neither receive the requests nor send any.
#pragma once

#include "helpviewer/helprequest.h"

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace helpviewer {

// The user's runtime folder ($XDG_RUNTIME_DIR) when it is the user's own
// with mode 0700; failing that, the folder "kestrune-help" in the user's
// cache folder ($XDG_CACHE_HOME, or ~/.cache), made with mode 0700 when
// missing. Both are checked for owner and mode without following a link.
// Empty when there is no such folder.
QString PrivateSocketFolder();

// The display this viewer shows its windows on: the window system and its
// display ("x11 :1", the screen number dropped; "wayland wayland-0"), or the
// name of another platform (offscreen).
QString ThisDisplay();

// The socket's file name for one file on one display, the same for every
// spelling of the file's path (byte for byte, as the system names it), and
// another for every other file.
QString SocketFileName(const QByteArray& helpFile, const QString& display);

// That name in the private socket folder. Empty
// when there is no safe place for the socket: then the viewer works alone.
QString ServerNameFor(const QByteArray& helpFile, const QString& display = ThisDisplay());

enum class HandOver {
    Taken,     // a viewer of this user took the request
    NoViewer,  // nobody listens there: no socket, or one left behind
    NoAnswer,  // someone listens but did not answer in time
    Foreign,   // the listener runs as another user; it was told nothing
};

// Hands the request to the viewer listening on that name.
HandOver SendToRunningViewer(const QString& serverName, const HelpRequest& request);

class RequestServer : public QObject {
    Q_OBJECT

public:
    enum class Claim {
        Listening,   // this viewer keeps the window and takes later requests
        HandedOver,  // a running viewer shows the request; this one leaves
        Busy,        // a running viewer does not answer; this one leaves too
        Alone,       // no single-instance link: this viewer works on its own
    };

    explicit RequestServer(QObject* parent = nullptr);

    // Listens on the name, or hands the request to the viewer that does.
    // A socket that refuses connections is left over from a viewer that
    // ended, and is replaced; one whose listener is slow is never touched.
    Claim claim(const QString& serverName, const HelpRequest& request);

    // Starts listening. Fails when the name is taken.
    bool listen(const QString& serverName);

signals:
    void requested(const helpviewer::HelpRequest& request);

private:
    void acceptConnections();

    QLocalServer server_;
};

}  // namespace helpviewer

// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// The application object: what the program's windows share, handed to each
// window at its creation. It holds the application title, the help file name,
// the standard error report and the way to the help viewer, and it is the one
// boundary where Qt calls into our handlers.
//
// Failures are exceptions, and Qt cannot carry an exception through its
// frames. So every entry point from Qt (a slot, an event override, a
// callback, a creation handler) runs its handler through RunHandler, which
// lets nothing escape: a failure ends the handler in which it is raised and
// every one of ours that called it, up to the nearest Qt frame; the standard
// error report shows it once the handlers have ended.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace app {

// The message as the report shows it: a full stop is added when the last
// character's code is above that of ".".
QString ErrorReportText(const QString& message);

// The text of the failure being handled; call it only inside a catch block.
// Every message is our own UTF-8 text (ASCII, with the user's text quoted in
// it), taken whole: a conversion failure's message may hold a NUL.
QString CurrentFailureText();

class Application {
public:
    // Shows a failure's message; the standard report is a modal message box
    // captioned with the application title.
    using ErrorReporter = std::function<void(const QString& message)>;
    // Hands one request on to the help viewer; the standard one is
    // platform::WinHelpA.
    using HelpViewer = std::function<bool(std::uintptr_t owner, const char* helpFile,
                                          std::uint32_t command, std::uintptr_t data)>;

    // An empty member stands for the standard service; tests record instead.
    struct Services {
        ErrorReporter reportError = {};
        HelpViewer requestHelp = {};
    };

    Application();
    explicit Application(Services services);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Captions the error report; start-up sets it.
    void SetTitle(const QString& title) { title_ = title; }
    QString Title() const { return title_; }

    // The help file that every help request names, held for the whole run:
    // the bytes of a path, which need not be valid in any encoding.
    void SetHelpFile(const QByteArray& path) { helpFile_ = path; }
    QByteArray HelpFile() const { return helpFile_; }

    void ShowErrorReport(const QString& message) const;

    // Asks the help viewer about the help file on behalf of the window whose
    // native id is owner (0: none). The viewer answers for itself; false when
    // the request could not be handed on to it. Fails when the help file
    // name is not a full path, which no request may name: the program's own
    // path could not be read.
    bool RequestHelp(std::uintptr_t owner, std::uint32_t command, std::uintptr_t data) const;

    // Runs a handler for an event that Qt dispatched. The outermost handler
    // ends at its first failure, which is reported once it has ended. A
    // handler that Qt raises inside another one (a signal of the outer
    // handler's own write) runs within it; its failure cannot travel back
    // through Qt's frames, so it ends the inner handler alone and is the one
    // failure that the outermost handler's report shows.
    void RunHandler(const std::function<void()>& handler) noexcept;

    // Runs a nested message loop (a modal box): every event it dispatches is
    // an outermost event of its own, with its own report.
    int RunNestedLoop(const std::function<int()>& loop);

private:
    // How deep our handlers are nested inside the event Qt dispatched (0
    // outside any), and the failure of a nested one, waiting for the
    // outermost one to end. One user-interface thread runs them all.
    struct Nesting {
        int depth = 0;
        std::optional<QString> failure;
    };

    QString title_;
    QByteArray helpFile_;
    ErrorReporter reportError_;
    HelpViewer requestHelp_;
    Nesting nesting_;
};

}  // namespace app

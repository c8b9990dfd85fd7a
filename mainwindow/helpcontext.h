// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Context help of the main window: where the help file lies, the topic
// numbers of controls, and the two requests (a topic, the contents), which go
// to the help viewer through the application object.
#pragma once

#include <QByteArray>

class QWidget;

namespace app {
class Application;
}

namespace mainwindow {

// The program file's path with its file name's last extension replaced by
// ".hlp", or ".hlp" appended when the file name has no dot. "/" is the only
// folder separator, so a dot in a folder name is never an extension. Bytes
// in, bytes out: a path need not be valid in any encoding.
QByteArray HelpFileNameFor(QByteArrayView programFilePath);

// The help file beside the running program's file; empty when the
// program's own path cannot be read, so that no help request names a file
// relative to the working folder.
QByteArray HelpFileBesideProgram();

// A control's topic number; 0 (the default) means none.
void SetHelpContext(QWidget* control, int topic);
int HelpContext(const QWidget* control);
// The topic of the widget or of its nearest enclosing widget with one; 0 when
// none has one.
int EnclosingHelpContext(const QWidget* widget);

// Requests to the help viewer about the application's help file, on behalf of
// the owner's window. A help file name that is not a full path (the
// program's own path could not be read) is a failure, and so is a viewer that
// cannot be started (missing, not executable): std::runtime_error naming it,
// for the error report.
void ShowHelpTopic(const app::Application& application, QWidget* owner, int topic);
void ShowHelpContents(const app::Application& application, QWidget* owner);

}  // namespace mainwindow

// Context help of the main window: where the help file lies, the topic
// numbers of controls, and the two requests (a topic, the contents), which go
// to the help viewer through the application object.
#pragma once

#include <QString>

class QWidget;

namespace app {
class Application;
}

namespace mainwindow {

// The program file's path with its file name's last extension replaced by
// ".hlp", or ".hlp" appended when the file name has no dot. "/" is the only
// folder separator, so a dot in a folder name is never an extension.
QString HelpFileNameFor(const QString& programFilePath);

// A control's topic number; 0 (the default) means none.
void SetHelpContext(QWidget* control, int topic);
int HelpContext(const QWidget* control);
// The topic of the widget or of its nearest enclosing widget with one; 0 when
// none has one.
int EnclosingHelpContext(const QWidget* widget);

// Requests to the help viewer about the application's help file, on behalf of
// the owner's window.
void ShowHelpTopic(const app::Application& application, QWidget* owner, int topic);
void ShowHelpContents(const app::Application& application, QWidget* owner);

}  // namespace mainwindow

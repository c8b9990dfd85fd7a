// Where Qt calls into our handlers. Failures are exceptions; Qt does not carry
// them through its event loop, so every entry point from Qt (a slot, an event
// override, a callback) runs its handler through RunHandler, which catches
// what escapes and shows the application's standard error report once the
// handlers have ended.
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <functional>

namespace mainwindow {

// The application title captions the error report; start-up sets it.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

// The application's help file name, held for the whole run: the bytes of a
// path, which need not be valid in any encoding.
void SetApplicationHelpFile(const QByteArray& path);
QByteArray ApplicationHelpFile();

// The message as the report shows it: a full stop is added when the last
// character's code is above that of ".".
QString ErrorReportText(const QString& message);

// The report itself: modal, captioned with the application title, error
// icon, one "OK". Tests replace it to observe reports without a modal box.
using ErrorReporter = std::function<void(const QString& message)>;
void ShowErrorReport(const QString& message);
ErrorReporter SetErrorReporter(ErrorReporter reporter);  // returns the previous one

// Runs the handler; an exception that escapes it goes to ShowErrorReport.
void RunHandler(const std::function<void()>& handler);

}  // namespace mainwindow

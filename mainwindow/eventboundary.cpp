#include "mainwindow/eventboundary.h"

#include <QApplication>
#include <QMessageBox>
#include <utility>

namespace mainwindow {
namespace {

QString& titleStorage()
{
    static QString title;
    return title;
}

QString& helpFileStorage()
{
    static QString path;
    return path;
}

void showMessageBox(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), ErrorReportText(message),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

ErrorReporter& reporterStorage()
{
    static ErrorReporter reporter = showMessageBox;
    return reporter;
}

}  // namespace

void SetApplicationTitle(const QString& title) { titleStorage() = title; }
QString ApplicationTitle() { return titleStorage(); }
void SetApplicationHelpFile(const QString& path) { helpFileStorage() = path; }
QString ApplicationHelpFile() { return helpFileStorage(); }

QString ErrorReportText(const QString& message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void ShowErrorReport(const QString& message) { reporterStorage()(message); }

ErrorReporter SetErrorReporter(ErrorReporter reporter)
{
    return std::exchange(reporterStorage(), std::move(reporter));
}

void RunHandler(const std::function<void()>& handler)
{
    QString failure;
    try {
        handler();
        return;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("Unknown failure");
    }
    // Reported outside the catch block: the handlers have all ended here.
    ShowErrorReport(failure);
}

}  // namespace mainwindow

#include "mainwindow/eventboundary.h"

#include "datelogic/errors.h"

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

QByteArray& helpFileStorage()
{
    static QByteArray path;
    return path;
}

// A message may quote a whole input, a million characters long, which the
// message box would take seconds to lay out. Past this length the middle
// gives way to an ellipsis; the start and the end, with its full stop, stay.
constexpr qsizetype kShownHead = 96;
constexpr qsizetype kShownTail = 64;

QString shownReportText(const QString& message)
{
    const QString text = ErrorReportText(message);
    if (text.size() <= kShownHead + kShownTail + 1)
        return text;
    qsizetype head = kShownHead;
    if (text.at(head - 1).isHighSurrogate())  // keep a surrogate pair whole
        --head;
    qsizetype tail = kShownTail;
    if (text.at(text.size() - tail).isLowSurrogate())
        --tail;
    return text.first(head) + QChar(0x2026) + text.last(tail);
}

void showMessageBox(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), shownReportText(message),
                    QMessageBox::Ok, QApplication::activeWindow());
    // The message quotes the user's text, which is never markup.
    box.setTextFormat(Qt::PlainText);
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
void SetApplicationHelpFile(const QByteArray& path) { helpFileStorage() = path; }
QByteArray ApplicationHelpFile() { return helpFileStorage(); }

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
    } catch (const datelogic::EConvertError& e) {
        failure = QString::fromUtf8(e.message().data(), static_cast<qsizetype>(e.message().size()));
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("Unknown failure");
    }
    // Reported outside the catch block: the handlers have all ended here.
    ShowErrorReport(failure);
}

}  // namespace mainwindow

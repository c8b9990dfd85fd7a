// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "mainwindow/helpcontext.h"

#include <QFile>
#include <QFileInfo>
#include <QVariant>
#include <QWidget>
#include <stdexcept>
#include <string>

#include "app/application.h"
#include "platform/programfile.h"
#include "platform/winhelp.h"

#include <optional>
#include <string>

namespace mainwindow {
namespace {

// The topic is kept as a dynamic property under this name, so any widget can carry one without a
// subclass. SetHelpContext and HelpContext must share the name, or every lookup would give 0.
constexpr const char* kHelpContextProperty = "kestruneHelpContext";

// Why the viewer could not be started, as the error report says it.
std::string viewerFailure()
{
    const QString viewer = QFile::decodeName(platform::HelpViewerPath().c_str());
    const QFileInfo file(viewer);
    QString reason;
    // The order counts: each test relies on the ones before it. A folder at that path exists, so
    // it is reported as not executable; the last case is a file that looks runnable.
    if (viewer.isEmpty())
        reason = QStringLiteral("Cannot show help: the help viewer cannot be found");
    else if (!file.exists())
        reason = QStringLiteral("Cannot show help: the help viewer %1 is missing").arg(viewer);
    else if (!file.isFile() || !file.isExecutable())
        reason = QStringLiteral("Cannot show help: the help viewer %1 is not executable").arg(viewer);
    else
        reason = QStringLiteral("Cannot show help: the help viewer %1 could not be started").arg(viewer);
    return reason.toStdString();
}

// A request the viewer never gets would otherwise do nothing at all: it
// fails the handler, so the error report says so.
void requestHelp(const app::Application& application, QWidget* owner, std::uint32_t command,
                 std::uintptr_t data)
{
    // A child control is traced to its top-level window, whose native id winId() creates if there
    // is none yet.
    const std::uintptr_t ownerId =
        owner != nullptr ? static_cast<std::uintptr_t>(owner->window()->winId()) : 0;
    // The viewer's file is examined only after a failed request.
    if (!application.RequestHelp(ownerId, command, data))
        throw std::runtime_error(viewerFailure());
}

}  // namespace

QByteArray HelpFileNameFor(QByteArrayView programFilePath)
{
    const qsizetype lastDot = programFilePath.lastIndexOf('.');
    const qsizetype lastSlash = programFilePath.lastIndexOf('/');
    // A missing character gives -1. "/opt/prog.bin" has its dot at 9 and slash at 4, giving
    // "/opt/prog.hlp"; "/opt/app.d/prog" has 8 and 10, so the whole path is kept.
    const QByteArrayView stem =
        lastDot > lastSlash ? programFilePath.first(lastDot) : programFilePath;
    return stem.toByteArray() + ".hlp";
}

QByteArray HelpFileBesideProgram()
{
    const std::optional<std::string> program = platform::ProgramFilePath();
    return program ? HelpFileNameFor(QByteArrayView(program->data(), qsizetype(program->size())))
                   : QByteArray();
}

void SetHelpContext(QWidget* control, int topic)
{
    control->setProperty(kHelpContextProperty, topic);
}

int HelpContext(const QWidget* control)
{
    // A property never set reads as an invalid QVariant, which toInt() turns into 0.
    return control->property(kHelpContextProperty).toInt();
}

int EnclosingHelpContext(const QWidget* widget)
{
    // The walk starts at the widget itself and goes on past a dialog to its parent window.
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (const int topic = HelpContext(widget); topic != 0)
            return topic;
    }
    return 0;
}

void ShowHelpTopic(const app::Application& application, QWidget* owner, int topic)
{
    // The cast would wrap a negative topic to a huge number.
    requestHelp(application, owner, platform::kHelpTopic, static_cast<std::uintptr_t>(topic));
}

void ShowHelpContents(const app::Application& application, QWidget* owner)
{
    requestHelp(application, owner, platform::kHelpContents, 0);
}

}  // namespace mainwindow

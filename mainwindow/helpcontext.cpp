#include "mainwindow/helpcontext.h"

#include <QVariant>
#include <QWidget>

#include "mainwindow/eventboundary.h"
#include "platform/programfile.h"
#include "platform/winhelp.h"

#include <optional>
#include <string>

namespace mainwindow {
namespace {

constexpr const char* kHelpContextProperty = "kestruneHelpContext";

void requestHelp(QWidget* owner, std::uint32_t command, std::uintptr_t data)
{
    const std::uintptr_t ownerId =
        owner != nullptr ? static_cast<std::uintptr_t>(owner->window()->winId()) : 0;
    const QByteArray file = ApplicationHelpFile();
    if (!file.startsWith('/'))
        throw HelpUnavailable();
    platform::WinHelpA(ownerId, file.constData(), command, data);
}

}  // namespace

HelpUnavailable::HelpUnavailable()
    : std::runtime_error("Help is not available: the program file's own path cannot be read")
{
}

QByteArray HelpFileNameFor(QByteArrayView programFilePath)
{
    const qsizetype lastDot = programFilePath.lastIndexOf('.');
    const qsizetype lastSlash = programFilePath.lastIndexOf('/');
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
    return control->property(kHelpContextProperty).toInt();
}

int EnclosingHelpContext(const QWidget* widget)
{
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (const int topic = HelpContext(widget); topic != 0)
            return topic;
    }
    return 0;
}

void ShowHelpTopic(QWidget* owner, int topic)
{
    requestHelp(owner, platform::kHelpTopic, static_cast<std::uintptr_t>(topic));
}

void ShowHelpContents(QWidget* owner) { requestHelp(owner, platform::kHelpContents, 0); }

}  // namespace mainwindow

#include "mainwindow/helpcontext.h"

#include <QVariant>
#include <QWidget>

#include "app/application.h"
#include "platform/programfile.h"
#include "platform/winhelp.h"

#include <optional>
#include <string>

namespace mainwindow {
namespace {

constexpr const char* kHelpContextProperty = "kestruneHelpContext";

void requestHelp(const app::Application& application, QWidget* owner, std::uint32_t command,
                 std::uintptr_t data)
{
    const std::uintptr_t ownerId =
        owner != nullptr ? static_cast<std::uintptr_t>(owner->window()->winId()) : 0;
    application.RequestHelp(ownerId, command, data);
}

}  // namespace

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

void ShowHelpTopic(const app::Application& application, QWidget* owner, int topic)
{
    requestHelp(application, owner, platform::kHelpTopic, static_cast<std::uintptr_t>(topic));
}

void ShowHelpContents(const app::Application& application, QWidget* owner)
{
    requestHelp(application, owner, platform::kHelpContents, 0);
}

}  // namespace mainwindow

// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "app/application.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <exception>
#include <stdexcept>
#include <utility>

#include "datelogic/errors.h"
#include "platform/winhelp.h"

namespace app {
namespace {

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

// A message box sizes itself to its text alone; a short message left the
// caption cut by the window manager. Its layout gets room for the caption:
// the caption's text in a bold face, the window's icon and a close button
// beside it, each about as wide as the caption bar is high.
void FitCaption(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr)
        return;
    QFont captionFont = box.font();
    captionFont.setBold(true);
    const int bar = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    const int needed = QFontMetrics(captionFont).horizontalAdvance(box.windowTitle()) + 4 * bar;
    grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

void showMessageBox(const QString& title, const QString& message)
{
    QMessageBox box(QMessageBox::Critical, title, shownReportText(message), QMessageBox::Ok,
                    QApplication::activeWindow());
    // The message quotes the user's text, which is never markup.
    box.setTextFormat(Qt::PlainText);
    // A plain "OK", as on the program's other boxes; some styles give the
    // standard button an icon.
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    FitCaption(box);
    box.exec();
}

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString ErrorReportText(const QString& message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

QString CurrentFailureText()
{
    try {
        throw;
    } catch (const datelogic::EConvertError& e) {
        return fromUtf8(e.message());
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown failure");
    }
}

Application::Application() : Application(Services{}) {}

Application::Application(Services services)
    : reportError_(std::move(services.reportError)), requestHelp_(std::move(services.requestHelp))
{
    if (!reportError_)
        reportError_ = [this](const QString& message) { showMessageBox(title_, message); };
    if (!requestHelp_)
        requestHelp_ = platform::WinHelpA;
}

void Application::ShowErrorReport(const QString& message) const { reportError_(message); }

bool Application::RequestHelp(std::uintptr_t owner, std::uint32_t command,
                              std::uintptr_t data) const
{
    if (!helpFile_.startsWith('/'))
        throw std::runtime_error(
            "Help is not available: the program file's own path cannot be read");
    return requestHelp_(owner, helpFile_.constData(), command, data);
}

void Application::RunHandler(const std::function<void()>& handler) noexcept
{
    std::optional<QString> failure;
    ++nesting_.depth;
    try {
        handler();
    } catch (...) {
        failure = CurrentFailureText();
    }
    --nesting_.depth;
    if (nesting_.depth > 0) {
        if (failure && !nesting_.failure)
            nesting_.failure = std::move(failure);
        return;
    }
    // An inner handler's failure came first; whatever followed it was its
    // consequence.
    if (nesting_.failure)
        failure = std::exchange(nesting_.failure, std::nullopt);
    // Reported outside the catch block: the handlers have all ended here.
    if (failure)
        ShowErrorReport(*failure);
}

int Application::RunNestedLoop(const std::function<int()>& loop)
{
    class Restore {
    public:
        explicit Restore(Nesting& nesting)
            : nesting_(nesting), outer_(std::exchange(nesting, {}))
        {
        }
        ~Restore() { nesting_ = std::move(outer_); }
        Restore(const Restore&) = delete;
        Restore& operator=(const Restore&) = delete;

    private:
        Nesting& nesting_;
        Nesting outer_;
    };
    const Restore restore(nesting_);
    return loop();
}

}  // namespace app

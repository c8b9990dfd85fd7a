#include "mainwindow/hints.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QVariant>
#include <QWidget>

#include "mainwindow/eventboundary.h"

namespace mainwindow {
namespace {

constexpr const char* kHintProperty = "kestruneHint";

// Watches pointer events of every widget of the application; installed once,
// with the first hint handler.
class PointerTracker : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::HoverMove:
            if (watched->isWidgetType())
                RunHandler(RefreshCurrentHint);
            break;
        default:
            break;
        }
        return false;
    }
};

struct HintState {
    QString current;
    std::function<void()> handler;
    PointerTracker* tracker = nullptr;
};

HintState& state()
{
    static HintState hints;
    return hints;
}

}  // namespace

QString ShortHint(const QString& hint)
{
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.left(bar);
}

QString LongHint(const QString& hint)
{
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.mid(bar + 1);
}

void SetHint(QWidget* control, const QString& hint, bool showTooltip)
{
    control->setProperty(kHintProperty, hint);
    control->setToolTip(showTooltip ? ShortHint(hint) : QString());
    control->setAccessibleName(ShortHint(hint));
    control->setAccessibleDescription(LongHint(hint));
}

QString HintOf(const QWidget* control)
{
    return control->property(kHintProperty).toString();
}

QString EnclosingHint(const QWidget* widget)
{
    for (; widget != nullptr; widget = widget->parentWidget()) {
        const QString hint = HintOf(widget);
        if (!hint.isEmpty())
            return hint;
    }
    return {};
}

QString CurrentHint() { return state().current; }

void SetHintChangeHandler(std::function<void()> handler)
{
    HintState& hints = state();
    hints.handler = std::move(handler);
    if (hints.tracker == nullptr && qApp != nullptr) {
        hints.tracker = new PointerTracker(qApp);
        qApp->installEventFilter(hints.tracker);
    }
}

void RefreshCurrentHint()
{
    HintState& hints = state();
    const QWidget* under = QApplication::widgetAt(QCursor::pos());
    const QString hint = EnclosingHint(under);
    if (hint == hints.current)
        return;
    hints.current = hint;
    if (hints.handler)
        hints.handler();
}

}  // namespace mainwindow

// Hints: one text per control, "short|long". The short part is the tooltip
// (for the controls whose tooltip is on); the long part goes to the status
// line through the application's current hint, which follows the pointer.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace mainwindow {

// The text before the first "|", or the whole text when it holds none.
QString ShortHint(const QString& hint);
// The text after the first "|", or the whole text when it holds none.
QString LongHint(const QString& hint);

// Gives the control its hint; its tooltip shows the short part only when
// showTooltip is on. The accessible name and description come from the parts.
void SetHint(QWidget* control, const QString& hint, bool showTooltip);
QString HintOf(const QWidget* control);
// The hint of the widget or of its nearest enclosing widget that has one.
QString EnclosingHint(const QWidget* widget);

// The application-wide current hint: the hint under the pointer, re-read on
// every pointer move, enter and leave anywhere in the application. The
// handler runs when it differs from the one before.
QString CurrentHint();
void SetHintChangeHandler(std::function<void()> handler);

// Re-reads the hint under the pointer now; the pointer tracking calls it.
void RefreshCurrentHint();

}  // namespace mainwindow

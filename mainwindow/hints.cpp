// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "mainwindow/hints.h"

#include <QListWidget>
#include <QWidget>

namespace mainwindow {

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
    control->setToolTip(showTooltip ? ShortHint(hint) : QString());
    control->setStatusTip(LongHint(hint));
    // A list hands the status line its entries' own tips: each entry carries
    // the list's, so the pointer anywhere on the list shows the same text.
    if (auto* list = qobject_cast<QListWidget*>(control)) {
        for (int row = 0; row < list->count(); ++row)
            list->item(row)->setStatusTip(LongHint(hint));
    }
    control->setAccessibleName(ShortHint(hint));
    control->setAccessibleDescription(LongHint(hint));
}

}  // namespace mainwindow

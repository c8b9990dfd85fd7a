// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "app/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>

namespace app {

QString ProgramFamily()
{
    // Asking fontconfig for "sans-serif" is not enough: without its alias
    // rules (a minimal or broken set-up) it answers with any face at all,
    // a serif or a monospaced one.
    static const QStringList families = {
        QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
        QStringLiteral("Noto Sans"),   QStringLiteral("Nimbus Sans"),     QStringLiteral("Arial"),
        QStringLiteral("Helvetica"),   QStringLiteral("FreeSans"),
    };
    for (const QString& family : families) {
        if (QFontDatabase::hasFamily(family))
            return family;
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QFont PixelFont(int pixels, bool bold, bool italic)
{
    QFont font(ProgramFamily());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

void UseProgramFace()
{
    QFont font = QApplication::font();
    font.setFamilies({ProgramFamily()});
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);
}

}  // namespace app

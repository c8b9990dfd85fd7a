#include "app/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace app {

QFont PixelFont(int pixels, bool bold, bool italic)
{
    QFont font;
    // The system's sans-serif face at the same size comes last.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("Arial"), QStringLiteral("Helvetica"),
                      QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

}  // namespace app

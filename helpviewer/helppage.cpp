// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "helpviewer/helppage.h"

#include "helpviewer/boundedread.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace helpviewer {
namespace {

// What a refused or broken image shows. It has to be an image: given none,
// Qt's image handler would read the name from the disk itself.
QImage placeholderImage()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

std::optional<QImage> LoadHelpImage(const QString& folder, const QUrl& name)
{
    if (folder.isEmpty() || !name.isValid() || !name.host().isEmpty())
        return std::nullopt;
    if (!name.scheme().isEmpty() && name.scheme().compare(QLatin1StringView("file"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString path = name.path();
    if (path.isEmpty() || path.contains(QChar(u'\0')))  // no file has a NUL in its name
        return std::nullopt;
    // Links resolved, "." and ".." gone: what is left must lie in the folder.
    const QString canonical = QFileInfo(QDir(folder).filePath(path)).canonicalFilePath();
    if (canonical.isEmpty() || !canonical.startsWith(folder + u'/'))
        return std::nullopt;
    QString failure;
    const std::optional<QByteArray> bytes = ReadRegularFile(canonical, kMaxImageBytes, &failure);
    if (!bytes)
        return std::nullopt;
    QImage image = QImage::fromData(*bytes);
    if (image.isNull())
        return std::nullopt;
    return image;
}

void HelpPageDocument::setHelpFile(const QString& helpFile)
{
    folder_ = QDir(QFileInfo(helpFile).absolutePath()).canonicalPath();
}

QVariant HelpPageDocument::loadResource(int type, const QUrl& name)
{
    if (type != QTextDocument::ImageResource)
        return QByteArray();  // given nothing at all, Qt would read the file itself
    const QImage image = LoadHelpImage(folder_, name).value_or(placeholderImage());
    addResource(type, name, image);  // read once, not at every repaint
    return image;
}

}  // namespace helpviewer

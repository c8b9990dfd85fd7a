// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// The document a help page is shown in. A page may show images that lie in
// the help file's own folder; nothing else is ever read for it: no style
// sheet, no page, no file outside that folder, no device or pipe, nothing
// over the cap.
#pragma once

#include <QImage>
#include <QString>
#include <QTextDocument>

class QUrl;

namespace helpviewer {

inline constexpr qint64 kMaxImageBytes = 4 * 1024 * 1024;

// The image a page names, read from the folder (a canonical path), or
// nothing when the name leads outside it, to no regular file or to one over
// kMaxImageBytes, or to bytes that are no image.
std::optional<QImage> LoadHelpImage(const QString& folder, const QUrl& name);

class HelpPageDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

    // The folder of the help file, as named (a link to the file does not
    // move it).
    void setHelpFile(const QString& helpFile);

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QString folder_;
};

}  // namespace helpviewer

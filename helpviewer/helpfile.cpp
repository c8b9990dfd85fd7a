#include "helpviewer/helpfile.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextDocumentFragment>

namespace helpviewer {

HelpDocument ParseHelpDocument(const QString& text)
{
    static const QRegularExpression section(
        QStringLiteral(R"re(<section\s+id\s*=\s*"(contents|topic-(\d{1,20}))"\s*>(.*?)</section\s*>)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression title(QStringLiteral(R"(<title\s*>(.*?)</title\s*>)"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression style(QStringLiteral(R"(<style[^>]*>(.*?)</style\s*>)"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);

    static const QRegularExpression comment(QStringLiteral("<!--.*?-->"),
                                            QRegularExpression::DotMatchesEverythingOption);

    // A section tag written inside a comment is no page.
    const QString html = QString(text).remove(comment);
    HelpDocument document;
    if (const QRegularExpressionMatch match = title.match(html); match.hasMatch())
        document.title = QTextDocumentFragment::fromHtml(match.captured(1)).toPlainText().simplified();
    if (const QRegularExpressionMatch match = style.match(html); match.hasMatch())
        document.styleSheet = match.captured(1);

    for (QRegularExpressionMatchIterator it = section.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString body = match.captured(3);
        if (match.captured(1).compare(QLatin1String("contents"), Qt::CaseInsensitive) == 0) {
            if (!document.contents)
                document.contents = body;
            continue;
        }
        bool ok = false;
        const quint64 number = match.captured(2).toULongLong(&ok);
        if (ok)
            document.topics.emplace(number, body);  // keeps the first of equal numbers
    }
    return document;
}

HelpFileReading ReadHelpFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, file.errorString()};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, file.errorString()};
    HelpDocument document = ParseHelpDocument(QString::fromUtf8(bytes));
    if (!document.holdsAnyPage())
        return {std::nullopt, QStringLiteral("it holds no help pages")};
    return {std::move(document), {}};
}

}  // namespace helpviewer

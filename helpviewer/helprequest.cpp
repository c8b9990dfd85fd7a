// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "helpviewer/helprequest.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace helpviewer {
namespace {

const QCommandLineOption& topicOption()
{
    static const QCommandLineOption option(QStringLiteral("topic"),
                                           QStringLiteral("Shows the topic with this number."),
                                           QStringLiteral("number"));
    return option;
}

const QCommandLineOption& contentsOption()
{
    static const QCommandLineOption option(QStringLiteral("contents"),
                                           QStringLiteral("Shows the contents page."));
    return option;
}

void configure(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral("Shows a page of a Kestrune help file."));
    parser.addOption(topicOption());
    parser.addOption(contentsOption());
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The help file."));
}

}  // namespace

std::optional<quint64> ParseTopicNumber(const QString& text)
{
    // Digits only: toULongLong alone would also take a sign or blanks.
    if (text.isEmpty() || text.size() > 20)
        return std::nullopt;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool ok = false;
    const quint64 number = text.toULongLong(&ok);
    return ok ? std::optional<quint64>(number) : std::nullopt;
}

std::optional<ViewerCommandLine> ParseViewerArguments(const QByteArrayList& arguments, QString* error)
{
    QCommandLineParser parser;
    configure(parser);
    // One character per byte, so the file's name comes back byte for byte,
    // whatever its encoding; the options are ASCII either way. parse() skips
    // the first entry as the program name.
    QStringList texts{QStringLiteral("kestrune-help")};
    for (const QByteArray& argument : arguments)
        texts << QString::fromLatin1(argument);
    if (!parser.parse(texts)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    const bool wantsTopic = parser.isSet(topicOption());
    const bool wantsContents = parser.isSet(contentsOption());
    if (wantsTopic == wantsContents) {
        *error = QStringLiteral("Give either --topic or --contents.");
        return std::nullopt;
    }
    if (parser.positionalArguments().size() != 1) {
        *error = QStringLiteral("Give exactly one help file.");
        return std::nullopt;
    }
    ViewerCommandLine commandLine;
    commandLine.helpFile = parser.positionalArguments().constFirst().toLatin1();
    if (wantsContents) {
        commandLine.request = HelpRequest::ForContents();
        return commandLine;
    }
    const QStringList topics = parser.values(topicOption());
    const std::optional<quint64> number = topics.size() == 1 ? ParseTopicNumber(topics.constFirst())
                                                             : std::nullopt;
    if (!number) {
        *error = QStringLiteral("The topic must be a whole number without a sign.");
        return std::nullopt;
    }
    commandLine.request = HelpRequest::ForTopic(*number);
    return commandLine;
}

QString ViewerUsage()
{
    QCommandLineParser parser;
    configure(parser);
    return parser.helpText();
}

QByteArray EncodeRequest(const HelpRequest& request)
{
    if (request.kind == HelpRequest::Kind::Contents)
        return QByteArrayLiteral("contents\n");
    return QByteArrayLiteral("topic ") + QByteArray::number(request.topic) + '\n';
}

std::optional<HelpRequest> DecodeRequest(QByteArray line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    if (line == "contents")
        return HelpRequest::ForContents();
    if (!line.startsWith("topic "))
        return std::nullopt;
    const std::optional<quint64> number = ParseTopicNumber(QString::fromLatin1(line.mid(6)));
    return number ? std::optional<HelpRequest>(HelpRequest::ForTopic(*number)) : std::nullopt;
}

}  // namespace helpviewer

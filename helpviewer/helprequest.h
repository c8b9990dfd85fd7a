// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// What the viewer is asked to show: one topic by its number, or the contents.
// The same request comes from the command line and, passed on by a second
// viewer, over the single-instance connection.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace helpviewer {

struct HelpRequest {
    enum class Kind { Topic, Contents };
    Kind kind = Kind::Contents;
    quint64 topic = 0;  // only for Kind::Topic

    static HelpRequest ForTopic(quint64 number) { return {Kind::Topic, number}; }
    static HelpRequest ForContents() { return {Kind::Contents, 0}; }
    friend bool operator==(const HelpRequest&, const HelpRequest&) = default;
};

struct ViewerCommandLine {
    QByteArray helpFile;  // byte for byte as given
    HelpRequest request;
};

// A topic number as written: decimal digits only, within 64 bits.
std::optional<quint64> ParseTopicNumber(const QString& text);

// Reads "--topic N [--] FILE" or "--contents [--] FILE" (arguments without the
// program name, as the system passed them). On a mistake returns nothing and
// says why in *error.
std::optional<ViewerCommandLine> ParseViewerArguments(const QByteArrayList& arguments, QString* error);
QString ViewerUsage();

// One request as one line of text: "topic N\n" or "contents\n".
QByteArray EncodeRequest(const HelpRequest& request);
std::optional<HelpRequest> DecodeRequest(QByteArray line);

}  // namespace helpviewer

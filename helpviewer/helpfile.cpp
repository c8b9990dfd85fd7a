// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "helpviewer/helpfile.h"

#include "helpviewer/boundedread.h"
#include "helpviewer/helprequest.h"

#include <QTextDocumentFragment>

#include <algorithm>
#include <array>
#include <vector>

namespace helpviewer {
namespace {

bool isLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

template <std::size_t N>
bool isOneOf(const QString& name, const std::array<QLatin1StringView, N>& names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements that never hold others.
bool isVoid(const QString& name)
{
    static constexpr std::array<QLatin1StringView, 14> names{
        QLatin1StringView("area"), QLatin1StringView("base"),  QLatin1StringView("br"),
        QLatin1StringView("col"),  QLatin1StringView("embed"), QLatin1StringView("hr"),
        QLatin1StringView("img"),  QLatin1StringView("input"), QLatin1StringView("link"),
        QLatin1StringView("meta"), QLatin1StringView("param"), QLatin1StringView("source"),
        QLatin1StringView("track"), QLatin1StringView("wbr")};
    return isOneOf(name, names);
}

// Elements whose end tag may be left out: the next one of the same kind
// closes an open one, unless a table or list opened in between.
bool hasOptionalEnd(const QString& name)
{
    static constexpr std::array<QLatin1StringView, 12> names{
        QLatin1StringView("p"),     QLatin1StringView("li"),    QLatin1StringView("dt"),
        QLatin1StringView("dd"),    QLatin1StringView("tr"),    QLatin1StringView("td"),
        QLatin1StringView("th"),    QLatin1StringView("thead"), QLatin1StringView("tbody"),
        QLatin1StringView("tfoot"), QLatin1StringView("option"), QLatin1StringView("colgroup")};
    return isOneOf(name, names);
}

bool isScope(const QString& name)
{
    static constexpr std::array<QLatin1StringView, 4> names{
        QLatin1StringView("table"), QLatin1StringView("ul"), QLatin1StringView("ol"),
        QLatin1StringView("dl")};
    return isOneOf(name, names);
}

// Elements whose content is text up to their end tag, not markup.
bool isRawText(const QString& name)
{
    static constexpr std::array<QLatin1StringView, 4> names{
        QLatin1StringView("style"), QLatin1StringView("script"), QLatin1StringView("title"),
        QLatin1StringView("textarea")};
    return isOneOf(name, names);
}

struct Tag {
    QString name;  // in lower case
    bool end = false;
    bool selfClosing = false;
    int attributeCount = 0;
    QString id;            // the value of the id attribute, if any
    qsizetype after = -1;  // the position after the closing ">"; -1: the text ends inside it
};

// The page a section's id names, when it names one.
std::optional<HelpRequest> pageOfSection(const Tag& tag)
{
    if (tag.attributeCount != 1)
        return std::nullopt;
    if (tag.id.compare(QLatin1StringView("contents"), Qt::CaseInsensitive) == 0)
        return HelpRequest::ForContents();
    if (!tag.id.startsWith(QLatin1StringView("topic-"), Qt::CaseInsensitive))
        return std::nullopt;
    const std::optional<quint64> number = ParseTopicNumber(tag.id.mid(6));
    return number ? std::optional<HelpRequest>(HelpRequest::ForTopic(*number)) : std::nullopt;
}

class Scanner {
public:
    explicit Scanner(const QString& text) : text_(text) {}

    HelpFileReading run();

private:
    Tag readTag(qsizetype at) const;
    std::optional<QString> startElement(const Tag& tag);
    void endElement(const Tag& tag, qsizetype tagStart);
    void popTo(std::size_t index);
    qsizetype skipRawText(const Tag& tag);

    const QString& text_;
    HelpDocument document_;
    std::vector<QString> open_;  // the elements open around the current position
    int tables_ = 0;             // how many of them are tables
    int sections_ = 0;
    bool haveTitle_ = false;
    bool haveStyle_ = false;

    // The page being read: its request, its text so far (comments left out)
    // and where the part not yet taken begins.
    std::optional<HelpRequest> page_;
    QString body_;
    qsizetype bodySegment_ = 0;
};

Tag Scanner::readTag(qsizetype at) const
{
    const qsizetype size = text_.size();
    Tag tag;
    qsizetype i = at + 1;
    if (text_[i] == u'/') {
        tag.end = true;
        ++i;
    }
    const qsizetype nameStart = i;
    while (i < size && !isBlank(text_[i]) && text_[i] != u'/' && text_[i] != u'>')
        ++i;
    tag.name = text_.mid(nameStart, i - nameStart).toLower();

    const bool wantsId = tag.name == QLatin1StringView("section");
    bool slashBefore = false;
    while (i < size) {
        const QChar c = text_[i];
        if (c == u'>') {
            tag.selfClosing = slashBefore;
            tag.after = i + 1;
            return tag;
        }
        if (isBlank(c) || c == u'/') {
            slashBefore = c == u'/';
            ++i;
            continue;
        }
        slashBefore = false;
        const qsizetype attributeStart = i;
        while (i < size && !isBlank(text_[i]) && text_[i] != u'=' && text_[i] != u'>' && text_[i] != u'/')
            ++i;
        const QStringView attribute = QStringView(text_).mid(attributeStart, i - attributeStart);
        ++tag.attributeCount;
        while (i < size && isBlank(text_[i]))
            ++i;
        if (i >= size || text_[i] != u'=')
            continue;
        ++i;
        while (i < size && isBlank(text_[i]))
            ++i;
        if (i >= size)
            break;
        qsizetype valueStart = i;
        qsizetype valueEnd;
        if (text_[i] == u'"' || text_[i] == u'\'') {
            valueStart = i + 1;
            valueEnd = text_.indexOf(text_[i], valueStart);
            if (valueEnd < 0)
                break;
            i = valueEnd + 1;
        } else {
            while (i < size && !isBlank(text_[i]) && text_[i] != u'>')
                ++i;
            valueEnd = i;
        }
        if (wantsId && attribute.compare(QLatin1StringView("id"), Qt::CaseInsensitive) == 0)
            tag.id = text_.mid(valueStart, valueEnd - valueStart);
    }
    return tag;  // the text ends inside the tag
}

HelpFileReading Scanner::run()
{
    const qsizetype size = text_.size();
    qsizetype i = 0;
    while (true) {
        const qsizetype lt = text_.indexOf(u'<', i);
        if (lt < 0 || lt + 1 >= size)
            break;
        const QChar next = text_[lt + 1];
        if (QStringView(text_).mid(lt).startsWith(QLatin1StringView("<!--"))) {
            const qsizetype close = text_.indexOf(QLatin1StringView("-->"), lt + 4);
            i = close < 0 ? size : close + 3;
            if (page_) {
                body_ += QStringView(text_).mid(bodySegment_, lt - bodySegment_);
                bodySegment_ = i;
            }
            continue;
        }
        if (next == u'!' || next == u'?') {  // <!DOCTYPE ...>, <?...>
            const qsizetype close = text_.indexOf(u'>', lt);
            i = close < 0 ? size : close + 1;
            continue;
        }
        const qsizetype nameAt = next == u'/' ? lt + 2 : lt + 1;
        if (nameAt >= size || !isLetter(text_[nameAt])) {
            i = lt + 1;  // a "<" in the text
            continue;
        }
        const Tag tag = readTag(lt);
        if (tag.after < 0)
            break;
        i = tag.after;
        if (tag.end) {
            endElement(tag, lt);
            continue;
        }
        if (const std::optional<QString> refusal = startElement(tag))
            return {std::nullopt, *refusal};
        if (isRawText(tag.name))
            i = skipRawText(tag);
    }
    if (!document_.holdsAnyPage())
        return {std::nullopt, QStringLiteral("it holds no help pages")};
    return {std::move(document_), {}};
}

std::optional<QString> Scanner::startElement(const Tag& tag)
{
    if (tag.name == QLatin1StringView("section") && ++sections_ > kMaxSections)
        return QStringLiteral("it holds more than %1 sections").arg(kMaxSections);
    if (isRawText(tag.name) || isVoid(tag.name) || tag.selfClosing)
        return std::nullopt;

    if (hasOptionalEnd(tag.name)) {
        for (std::size_t k = open_.size(); k-- > 0;) {
            if (open_[k] == tag.name) {
                popTo(k);
                break;
            }
            if (isScope(open_[k]))
                break;
        }
    }
    open_.push_back(tag.name);
    if (open_.size() > static_cast<std::size_t>(kMaxNestingDepth))
        return QStringLiteral("it nests its elements more than %1 deep").arg(kMaxNestingDepth);
    if (tag.name == QLatin1StringView("table") && ++tables_ > kMaxTableNesting)
        return QStringLiteral("it nests tables more than %1 deep").arg(kMaxTableNesting);

    if (tag.name == QLatin1StringView("section") && !page_) {
        page_ = pageOfSection(tag);
        body_.clear();
        bodySegment_ = tag.after;
    }
    return std::nullopt;
}

void Scanner::endElement(const Tag& tag, qsizetype tagStart)
{
    if (tag.name == QLatin1StringView("section") && page_) {
        body_ += QStringView(text_).mid(bodySegment_, tagStart - bodySegment_);
        if (page_->kind == HelpRequest::Kind::Contents) {
            if (!document_.contents)
                document_.contents = body_;
        } else {
            document_.topics.emplace(page_->topic, body_);  // keeps the first of equal numbers
        }
        page_.reset();
    }
    for (std::size_t k = open_.size(); k-- > 0;) {
        if (open_[k] == tag.name) {
            popTo(k);
            return;
        }
    }
    // An end tag that closes nothing open is ignored.
}

void Scanner::popTo(std::size_t index)
{
    for (std::size_t k = index; k < open_.size(); ++k)
        if (open_[k] == QLatin1StringView("table"))
            --tables_;
    open_.resize(index);
}

// Skips an element whose content is text, keeping the first title and style.
qsizetype Scanner::skipRawText(const Tag& tag)
{
    const QString endTag = QStringLiteral("</") + tag.name;
    qsizetype close = tag.after;
    while ((close = text_.indexOf(endTag, close, Qt::CaseInsensitive)) >= 0) {
        const qsizetype after = close + endTag.size();
        if (after >= text_.size() || isBlank(text_[after]) || text_[after] == u'>' || text_[after] == u'/')
            break;
        close = after;
    }
    const qsizetype contentEnd = close < 0 ? text_.size() : close;
    const QString content = text_.mid(tag.after, contentEnd - tag.after);
    if (tag.name == QLatin1StringView("title") && !haveTitle_) {
        haveTitle_ = true;
        // A title is text with character references, never markup.
        QString escaped = content;
        escaped.replace(u'<', QLatin1StringView("&lt;"));
        document_.title = QTextDocumentFragment::fromHtml(escaped).toPlainText().simplified();
    } else if (tag.name == QLatin1StringView("style") && !haveStyle_) {
        haveStyle_ = true;
        document_.styleSheet = content;
    }
    if (close < 0)
        return text_.size();
    const qsizetype gt = text_.indexOf(u'>', close);
    return gt < 0 ? text_.size() : gt + 1;
}

}  // namespace

HelpFileReading ParseHelpDocument(const QString& text)
{
    return Scanner(text).run();
}

HelpFileReading ReadHelpFile(const QString& path)
{
    QString failure;
    const std::optional<QByteArray> bytes = ReadRegularFile(path, kMaxHelpFileBytes, &failure);
    if (!bytes)
        return {std::nullopt, failure};
    return ParseHelpDocument(QString::fromUtf8(*bytes));
}

}  // namespace helpviewer

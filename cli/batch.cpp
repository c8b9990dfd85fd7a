#include "cli/batch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/exitcodes.h"
#include "cli/messages.h"
#include "cli/partscheduler.h"
#include "cli/rowoutcome.h"
#include "cli/toolinput.h"

namespace cli {

namespace {

constexpr std::size_t kReadBytes = 256 * 1024;
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::uint64_t kNoStop = UINT64_MAX;

constexpr auto kBytesThatNeedQuoting = [] {
    std::array<bool, 256> needs{};
    for (unsigned char c : {',', '"', '\r', '\n'})
        needs[c] = true;
    return needs;
}();

bool NeedsQuoting(std::string_view field)
{
    for (char c : field) {
        if (kBytesThatNeedQuoting[static_cast<unsigned char>(c)])
            return true;
    }
    return false;
}

// Bytes gathered for the output. Rows are appended a few pieces at a time,
// so an append is a bounds check and a copy.
class OutputBuffer {
public:
    void append(std::string_view text)
    {
        if (text.empty())
            return;
        if (capacity_ - size_ < text.size())
            grow(text.size());
        std::memcpy(bytes_.get() + size_, text.data(), text.size());
        size_ += text.size();
    }
    void push_back(char c)
    {
        if (size_ == capacity_)
            grow(1);
        bytes_[size_++] = c;
    }
    // Room for at least more bytes at the end, written from the pointer
    // returned and ended with commit.
    char* claim(std::size_t more)
    {
        if (capacity_ - size_ < more)
            grow(more);
        return bytes_.get() + size_;
    }
    void commit(const char* end) { size_ = static_cast<std::size_t>(end - bytes_.get()); }
    void reserve(std::size_t capacity)
    {
        if (capacity > capacity_)
            grow(capacity - size_);
    }
    std::string_view view() const { return {bytes_.get(), size_}; }
    bool empty() const { return size_ == 0; }
    void clear() { size_ = 0; }

private:
    void grow(std::size_t more)
    {
        const std::size_t capacity = std::max({capacity_ * 2, size_ + more, std::size_t{64 * 1024}});
        auto larger = std::make_unique_for_overwrite<char[]>(capacity);
        if (size_ > 0)
            std::memcpy(larger.get(), bytes_.get(), size_);
        bytes_ = std::move(larger);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

void AppendCsvField(OutputBuffer& out, std::string_view field)
{
    if (!NeedsQuoting(field)) {
        out.append(field);
        return;
    }
    out.push_back('"');
    for (std::size_t quote; (quote = field.find('"')) != std::string_view::npos;) {
        out.append(field.substr(0, quote + 1));
        out.push_back('"');
        field.remove_prefix(quote + 1);
    }
    out.append(field);
    out.push_back('"');
}

// An empty line, or one of spaces and tabs alone.
bool IsBlankLine(const CsvRecord& record)
{
    return record.blank || (record.plain && TrimBlanks(record.raw).empty());
}

struct Failure {
    int exitCode;
    // Line ends between the start of the input read and the faulty line.
    long long lineEnds;
    std::string message;
};

// What the header fixed: where the three columns are and how rows end.
class RowFormat {
public:
    explicit RowFormat(const BatchOptions& options) : options_(options) {}

    bool headerTaken() const { return headerTaken_; }
    void noteByteOrderMark() { byteOrderMark_ = true; }
    // Writes the header row out, or says what is wrong with it.
    std::optional<std::string> takeHeader(const CsvRecord& header, OutputBuffer& out);
    // Writes one row out, or says why its field count is wrong.
    std::optional<std::string> writeRow(const CsvRecord& row, OutputBuffer& out) const;

private:
    const BatchOptions& options_;
    bool headerTaken_ = false;
    bool byteOrderMark_ = false;
    std::size_t width_ = 0;
    std::size_t startColumn_ = 0;
    std::size_t durationColumn_ = 0;
    std::size_t unitColumn_ = 0;
    // Rows end the way the header did, so a CRLF file stays CRLF.
    std::string_view lineEnd_ = "\n";
};

std::optional<std::string> RowFormat::takeHeader(const CsvRecord& header, OutputBuffer& out)
{
    headerTaken_ = true;
    width_ = header.fields.size();
    struct RequiredColumn {
        std::string_view name;
        std::size_t* index;
        bool found = false;
    };
    std::array<RequiredColumn, 3> required{
        {{"start", &startColumn_}, {"duration", &durationColumn_}, {"unit", &unitColumn_}}};
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        const std::string_view name = TrimBlanks(header.fields[i]);
        for (RequiredColumn& column : required) {
            if (!EqualsIgnoringCase(name, column.name))
                continue;
            if (column.found)
                return "the header names the column '" + std::string(column.name) + "' twice";
            column.found = true;
            *column.index = i;
        }
    }
    std::string missing;
    for (const RequiredColumn& column : required) {
        if (!column.found)
            missing += (missing.empty() ? "" : ", ") + std::string(column.name);
    }
    if (!missing.empty())
        return "the header lacks the column(s) " + missing;

    lineEnd_ = header.lineEnd == "\r\n" || header.lineEnd == "\r" ? "\r\n" : "\n";
    if (byteOrderMark_)
        out.append(kUtf8ByteOrderMark);
    for (std::string_view field : header.fields) {
        AppendCsvField(out, field);
        out.push_back(',');
    }
    out.append(options_.reasonColumn ? "delivery,status,reason" : "delivery,status");
    out.append(lineEnd_);
    return std::nullopt;
}

std::optional<std::string> RowFormat::writeRow(const CsvRecord& row, OutputBuffer& out) const
{
    if (row.fields.size() != width_)
        return "the row has " + std::to_string(row.fields.size()) + " field(s), the header " +
               std::to_string(width_);
    const RowOutcome outcome = EvaluateRow(row.fields[startColumn_], row.fields[durationColumn_],
                                           row.fields[unitColumn_], options_.decimalSeparator, options_.today,
                                           options_.workingDays);
    if (row.plain) {
        out.append(row.raw);
    } else {
        for (std::size_t i = 0; i < row.fields.size(); ++i) {
            if (i > 0)
                out.push_back(',');
            AppendCsvField(out, row.fields[i]);
        }
    }
    // The columns added, written in place: a comma, the date text quoted
    // (it always holds ", " and never a quote) or the ISO date, a comma, the
    // status, the reason column, the line end.
    constexpr std::size_t kAddedBytesAtMost = 1 + (datelogic::DateText::kCapacity + 2) + 1 + 8 + 1 + 40 + 2;
    char* p = out.claim(kAddedBytesAtMost);
    const auto put = [&p](std::string_view text) {
        std::memcpy(p, text.data(), text.size());
        p += text.size();
    };
    *p++ = ',';
    if (options_.format == DeliveryDateFormat::kIso) {
        put(IsoDeliveryDate(outcome).view());
    } else if (outcome.hasText()) {
        *p++ = '"';
        p = datelogic::WriteDateText(outcome.result.date, p);
        *p++ = '"';
    }
    *p++ = ',';
    put(StatusName(outcome.status));
    if (options_.reasonColumn) {
        *p++ = ',';
        put(ReasonText(outcome.reason));
    }
    put(lineEnd_);
    out.commit(p);
    return std::nullopt;
}

// Reads the input: read(2) on a descriptor as it comes, or pread(2) from an
// offset of a file, so that parts of one file can be read side by side.
class ByteReader {
public:
    static ByteReader Streaming(int fd) { return ByteReader(fd, std::nullopt); }
    static ByteReader FromOffset(int fd, std::uint64_t offset) { return ByteReader(fd, offset); }

    // Bytes read, 0 at the end, -1 with errno set.
    ssize_t read(char* buffer, std::size_t size)
    {
        for (;;) {
            const ssize_t got = offset_ ? ::pread(fd_, buffer, size, static_cast<off_t>(*offset_))
                                        : ::read(fd_, buffer, size);
            if (got < 0 && errno == EINTR)
                continue;
            if (got > 0 && offset_)
                *offset_ += static_cast<std::uint64_t>(got);
            return got;
        }
    }

private:
    ByteReader(int fd, std::optional<std::uint64_t> offset) : fd_(fd), offset_(offset) {}
    int fd_;
    std::optional<std::uint64_t> offset_;
};

struct PumpResult {
    // The input offset where the next record starts.
    std::uint64_t stoppedAt = 0;
    long long lineEnds = 0;
    std::optional<Failure> failure;
};

// Splits what the reader gives into records and converts them into out:
// first the header (when format has none yet), then rows, until the input
// ends or a record would start at or after stopBefore. After every read the
// rows it completed are handed to flush (when given), which writes them out.
class RecordPump {
public:
    RecordPump(RowFormat& format, OutputBuffer& out) : format_(format), out_(out) {}

    template <typename Flush>
    PumpResult run(ByteReader& reader, std::uint64_t startOffset, std::uint64_t stopBefore, Flush&& flush);

private:
    RowFormat& format_;
    OutputBuffer& out_;
    CsvSplitter splitter_;
    CsvRecord record_;
};

template <typename Flush>
PumpResult RecordPump::run(ByteReader& reader, std::uint64_t startOffset, std::uint64_t stopBefore, Flush&& flush)
{
    PumpResult result;
    result.stoppedAt = startOffset;
    std::size_t capacity = kReadBytes;
    auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
    std::size_t begin = 0;
    std::size_t end = 0;
    bool byteOrderMarkChecked = startOffset != 0;
    const auto fail = [&](int exitCode, long long lineEndsIntoRecord, std::string message) {
        result.failure = Failure{exitCode, result.lineEnds + lineEndsIntoRecord, std::move(message)};
        return result;
    };
    for (;;) {
        if (end == capacity) {
            if (begin > 0) {
                std::memmove(buffer.get(), buffer.get() + begin, end - begin);
                end -= begin;
                begin = 0;
            } else {
                // One record fills the buffer. The splitter has checked it
                // against the limits as far as it goes, so it is within them.
                const std::size_t grown = std::min(capacity * 2, kMaxRawRecordBytes + kReadBytes);
                if (grown == capacity)
                    return fail(kExitBadData, 0, std::string(DescribeCsvFault(CsvFault::kRowTooLong)));
                auto larger = std::make_unique_for_overwrite<char[]>(grown);
                std::memcpy(larger.get(), buffer.get(), end);
                buffer = std::move(larger);
                capacity = grown;
            }
        }
        const ssize_t got = reader.read(buffer.get() + end, capacity - end);
        if (got < 0)
            return fail(kExitIoError, 0, std::string("cannot read the input: ") + std::strerror(errno));
        const bool atEnd = got == 0;
        end += static_cast<std::size_t>(got);

        if (!byteOrderMarkChecked) {
            const std::string_view start(buffer.get(), end);
            if (!atEnd && start.size() < kUtf8ByteOrderMark.size() && kUtf8ByteOrderMark.starts_with(start))
                continue;
            byteOrderMarkChecked = true;
            if (start.starts_with(kUtf8ByteOrderMark)) {
                begin = kUtf8ByteOrderMark.size();
                result.stoppedAt += kUtf8ByteOrderMark.size();
                format_.noteByteOrderMark();
            }
        }

        for (;;) {
            if (format_.headerTaken() && result.stoppedAt >= stopBefore)
                return result;
            std::size_t consumed = 0;
            const SplitResult split =
                splitter_.next(std::string_view(buffer.get() + begin, end - begin), atEnd, record_, consumed);
            if (split == SplitResult::kNeedMore)
                break;
            if (split == SplitResult::kEnd) {
                if (!format_.headerTaken())
                    return fail(kExitBadData, 0, "the input has no header row");
                return result;
            }
            if (split == SplitResult::kFault)
                return fail(kExitBadData, splitter_.faultLineEnds(), std::string(DescribeCsvFault(splitter_.fault())));
            if (!IsBlankLine(record_)) {
                const auto problem =
                    format_.headerTaken() ? format_.writeRow(record_, out_) : format_.takeHeader(record_, out_);
                if (problem)
                    return fail(kExitBadData, 0, *problem);
            }
            begin += consumed;
            result.stoppedAt += consumed;
            result.lineEnds += record_.lineEnds;
        }
        if (!flush())
            return result;
        if (atEnd)
            return result;  // not reached: the splitter ends the input
    }
}

int ReportFailure(const Failure& failure, long long firstLine, std::ostream& err)
{
    err << kToolName;
    if (failure.exitCode == kExitBadData)
        err << ": line " << firstLine + failure.lineEnds;
    err << ": " << failure.message << '\n';
    return failure.exitCode;
}

// Writes what has gathered in pending to out; false (with the message) once
// writing fails.
bool WritePending(OutputBuffer& pending, std::ostream& out, std::ostream& err)
{
    if (!pending.empty()) {
        out.write(pending.view().data(), static_cast<std::streamsize>(pending.view().size()));
        pending.clear();
    }
    out.flush();
    if (!out) {
        err << kToolName << ": cannot write the output\n";
        return false;
    }
    return true;
}

int RunOnOneThread(ByteReader reader, std::uint64_t startOffset, long long firstLine, RowFormat& format,
                   std::ostream& out, std::ostream& err)
{
    OutputBuffer pending;
    RecordPump pump(format, pending);
    bool writeFailed = false;
    const PumpResult result = pump.run(reader, startOffset, kNoStop, [&] {
        writeFailed = !WritePending(pending, out, err);
        return !writeFailed;
    });
    if (writeFailed)
        return kExitIoError;
    // Rows before a fault are written too: each one is complete.
    if (!WritePending(pending, out, err))
        return kExitIoError;
    if (result.failure)
        return ReportFailure(*result.failure, firstLine, err);
    return kExitOk;
}

// One part of a file: the rows that start in [nominalBegin, nominalEnd).
struct PartResult {
    // Where this part's first row was taken to start: the first line start
    // at or after nominalBegin, found without knowing whether a quoted field
    // is open there. It holds when it is where the part before stopped.
    std::uint64_t assumedStart = 0;
    PumpResult pump;
    OutputBuffer output;
};

// The output bytes reserved for a part of partBytes input bytes, so that its
// buffer is seldom copied to grow. A row gains its added columns: the
// generated orders grow 1.53 times, 1.56 with the reason column; 2.25 times
// leaves room for shorter rows, which gain the same bytes on less input.
// Capped, as every part ahead of the writer holds its buffer at once: past
// the cap (parts of about 28 MiB) a buffer grows by doubling.
std::size_t PartOutputReserve(std::size_t partBytes)
{
    constexpr std::size_t kReserveCap = std::size_t{64} << 20;  // 64 MiB
    return std::min(2 * partBytes + partBytes / 4, kReserveCap);
}

// The first offset at or after from that begins a line: after an LF, or
// after a CR that no LF follows.
std::optional<std::uint64_t> NextLineStart(int fd, std::uint64_t from, std::uint64_t fileSize, std::string& error)
{
    std::array<char, 4096> block{};
    std::uint64_t position = from - 1;  // the byte before from decides too
    char previous = '\0';
    bool havePrevious = false;
    while (position < fileSize) {
        const ssize_t got = ::pread(fd, block.data(), block.size(), static_cast<off_t>(position));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = std::string("cannot read the input: ") + std::strerror(errno);
            return std::nullopt;
        }
        if (got == 0)
            break;
        for (ssize_t i = 0; i < got; ++i) {
            const char c = block[static_cast<std::size_t>(i)];
            if (havePrevious && (previous == '\n' || (previous == '\r' && c != '\n')) && position + i >= from)
                return position + static_cast<std::uint64_t>(i);
            previous = c;
            havePrevious = true;
        }
        position += static_cast<std::uint64_t>(got);
    }
    return std::max(fileSize, from);
}

int RunOnThreads(int fd, std::uint64_t fileSize, unsigned jobs, std::size_t partBytes, RowFormat& format,
                 std::ostream& out, std::ostream& err)
{
    // The header first, on this thread: it fixes the format every part uses.
    OutputBuffer pending;
    PumpResult header;
    {
        RecordPump pump(format, pending);
        ByteReader reader = ByteReader::FromOffset(fd, 0);
        header = pump.run(reader, 0, 1, [] { return true; });
    }
    if (!WritePending(pending, out, err))
        return kExitIoError;
    if (header.failure)
        return ReportFailure(*header.failure, 1, err);
    const std::uint64_t dataStart = header.stoppedAt;
    long long line = 1 + header.lineEnds;
    if (dataStart >= fileSize)
        return RunOnOneThread(ByteReader::FromOffset(fd, dataStart), dataStart, line, format, out, err);

    const std::size_t partCount = static_cast<std::size_t>((fileSize - dataStart + partBytes - 1) / partBytes);
    const auto nominalBegin = [&](std::size_t part) { return dataStart + part * std::uint64_t{partBytes}; };
    // Each part's output is kept until the writer reaches it, so the parts
    // ahead of it are bounded: two per thread keep every thread busy while
    // the writer waits for the slowest.
    const std::size_t ahead = 2 * static_cast<std::size_t>(jobs);
    const std::size_t outputReserve = PartOutputReserve(partBytes);

    std::vector<std::unique_ptr<PartResult>> results(partCount);
    const auto convertPart = [&](std::size_t part) {
        auto result = std::make_unique<PartResult>();
        const std::uint64_t from = nominalBegin(part);
        std::string error;
        const auto start = part == 0 ? std::optional<std::uint64_t>(dataStart) : NextLineStart(fd, from, fileSize, error);
        if (!start) {
            result->pump.failure = Failure{kExitIoError, 0, error};
            results[part] = std::move(result);
            return;
        }
        result->assumedStart = *start;
        result->output.reserve(outputReserve);
        RowFormat partFormat = format;
        RecordPump pump(partFormat, result->output);
        ByteReader reader = ByteReader::FromOffset(fd, *start);
        const std::uint64_t stop = part + 1 == partCount ? kNoStop : nominalBegin(part + 1);
        result->pump = pump.run(reader, *start, stop, [] { return true; });
        results[part] = std::move(result);
    };

    std::uint64_t expectedStart = dataStart;
    // Set when a part cannot be written as converted: what the run ends with.
    std::optional<int> stoppedWith;
    bool resumeInOrder = false;
    const auto deliverPart = [&](std::size_t part) {
        const std::unique_ptr<PartResult> result = std::move(results[part]);
        if (result->assumedStart != expectedStart) {
            // The part began inside a quoted field that holds a line end:
            // the rest is read in order from where the rows really resume.
            resumeInOrder = true;
            return false;
        }
        const bool writtenOut = WritePending(result->output, out, err);
        if (!writtenOut || result->pump.failure) {
            stoppedWith = writtenOut ? ReportFailure(*result->pump.failure, line, err) : kExitIoError;
            return false;
        }
        line += result->pump.lineEnds;
        expectedStart = result->pump.stoppedAt;
        return true;
    };
    ConvertPartsInOrder(partCount, jobs, ahead, convertPart, deliverPart);
    if (resumeInOrder)
        return RunOnOneThread(ByteReader::FromOffset(fd, expectedStart), expectedStart, line, format, out, err);
    return stoppedWith.value_or(kExitOk);
}

}  // namespace

int RunBatch(int inputFd, std::ostream& out, std::ostream& err, const BatchOptions& options)
{
    RowFormat format(options);
    struct stat status {};
    if (options.jobs > 1 && ::fstat(inputFd, &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<std::uint64_t>(status.st_size) > options.partBytes)
        return RunOnThreads(inputFd, static_cast<std::uint64_t>(status.st_size), options.jobs, options.partBytes,
                            format, out, err);
    return RunOnOneThread(ByteReader::Streaming(inputFd), 0, 1, format, out, err);
}

}  // namespace cli

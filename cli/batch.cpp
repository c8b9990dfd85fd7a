#include "cli/batch.h"

#include <csv.h>

#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/deliveryoutcome.h"
#include "cli/exitcodes.h"
#include "cli/toolinput.h"

namespace cli {

namespace {

constexpr std::size_t kChunkSize = 64 * 1024;
// libcsv grows its field buffer by this much at a time; the default of 128
// bytes would make a long field cost one reallocation per 128 bytes.
constexpr std::size_t kFieldBufferStep = 64 * 1024;
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

const std::string kFieldTooLong = "field too long: more than " + std::to_string(kMaxFieldBytes) + " bytes";
const std::string kRowTooLong = "row too long: more than " + std::to_string(kMaxRowBytes) + " bytes";

bool NeedsQuoting(std::string_view field)
{
    for (char c : field) {
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            return true;
    }
    return false;
}

void AppendCsvField(std::string& out, std::string_view field)
{
    if (!NeedsQuoting(field)) {
        out.append(field);
        return;
    }
    out.push_back('"');
    for (std::size_t quote; (quote = field.find('"')) != std::string_view::npos;) {
        out.append(field.substr(0, quote + 1)).push_back('"');
        field.remove_prefix(quote + 1);
    }
    out.append(field).push_back('"');
}

// Unquoted fields keep every blank: a duration of " 3 " is what was typed.
int NoBlanksAreSpace(unsigned char) { return 0; }

class BatchConverter {
public:
    BatchConverter(std::ostream& out, std::ostream& err, char decimalSeparator)
        : out_(out), err_(err), decimalSeparator_(decimalSeparator)
    {
        csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL);
        csv_set_space_func(&parser_, NoBlanksAreSpace);
        csv_set_blk_size(&parser_, kFieldBufferStep);
    }
    ~BatchConverter() { csv_free(&parser_); }
    BatchConverter(const BatchConverter&) = delete;
    BatchConverter& operator=(const BatchConverter&) = delete;

    int run(std::istream& in);

private:
    static void OnField(void* data, std::size_t size, void* self)
    {
        static_cast<BatchConverter*>(self)->takeField({static_cast<const char*>(data), size});
    }
    static void OnRecordEnd(int terminator, void* self) { static_cast<BatchConverter*>(self)->endRecord(terminator); }

    void takeField(std::string_view field);
    void endRecord(int terminator);
    void takeHeader(int terminator);
    void writeRow();
    bool feed(const char* data, std::size_t size);
    bool flushOutput();
    void fail(int exitCode, long long line, const std::string& message);
    std::string_view field(std::size_t index) const;
    std::size_t fieldCount() const { return fieldEnds_.size(); }

    csv_parser parser_{};
    std::ostream& out_;
    std::ostream& err_;
    const char decimalSeparator_;

    // The current record: its fields' bytes one after another and where each
    // field ends. Both keep their capacity, so a row costs no allocation, and
    // both are bounded by kMaxRowBytes.
    std::string rowBytes_;
    std::vector<std::uint32_t> fieldEnds_;

    bool headerTaken_ = false;
    std::size_t headerWidth_ = 0;
    std::size_t startColumn_ = 0;
    std::size_t durationColumn_ = 0;
    std::size_t unitColumn_ = 0;
    // Rows end the way the header did, so a CRLF file stays CRLF.
    std::string_view lineEnd_ = "\n";

    // Rows completed but not yet handed to out_; flushed after every chunk
    // and whenever kChunkSize bytes have gathered.
    std::string output_;

    // The line of the bytes being parsed, 1-based; CR, LF and CRLF each end
    // a line, as they each end a record.
    long long line_ = 1;
    bool lastByteWasCr_ = false;
    long long recordStartLine_ = 1;
    int previousTerminator_ = 0;
    int failure_ = kExitOk;
    bool writeFailed_ = false;
};

void BatchConverter::fail(int exitCode, long long line, const std::string& message)
{
    err_ << kToolName << ": line " << line << ": " << message << '\n';
    failure_ = exitCode;
}

std::string_view BatchConverter::field(std::size_t index) const
{
    const std::size_t begin = index == 0 ? 0 : fieldEnds_[index - 1];
    return std::string_view(rowBytes_).substr(begin, fieldEnds_[index] - begin);
}

void BatchConverter::takeField(std::string_view text)
{
    if (failure_ != kExitOk)
        return;
    if (text.size() > kMaxFieldBytes)
        return fail(kExitBadData, recordStartLine_, kFieldTooLong);
    // Each field counts one byte more, for its separator, so that a row of
    // nothing but separators is bounded too.
    if (rowBytes_.size() + fieldEnds_.size() + text.size() + 1 > kMaxRowBytes)
        return fail(kExitBadData, recordStartLine_, kRowTooLong);
    rowBytes_.append(text);
    fieldEnds_.push_back(static_cast<std::uint32_t>(rowBytes_.size()));
}

void BatchConverter::endRecord(int terminator)
{
    if (failure_ != kExitOk)
        return;
    const bool recordHadNoFields = fieldEnds_.empty();
    const bool secondHalfOfCrLf = recordHadNoFields && terminator == '\n' && previousTerminator_ == '\r';
    previousTerminator_ = terminator;
    if (!secondHalfOfCrLf) {
        // Every line ending is reported; one with nothing before it is a
        // blank line, which is a record of one empty field.
        if (recordHadNoFields)
            takeField({});
        if (headerTaken_)
            writeRow();
        else
            takeHeader(terminator);
        recordStartLine_ = line_ + 1;
    }
    rowBytes_.clear();
    fieldEnds_.clear();
    // Rows can be far wider than the input that made them (a wide header
    // and blank lines), so they are handed on before they pile up.
    if (output_.size() >= kChunkSize)
        flushOutput();
}

void BatchConverter::takeHeader(int terminator)
{
    headerTaken_ = true;
    headerWidth_ = fieldCount();
    struct RequiredColumn {
        std::string_view name;
        std::size_t* index;
        bool found = false;
    };
    std::array<RequiredColumn, 3> required{{{"start", &startColumn_}, {"duration", &durationColumn_},
                                            {"unit", &unitColumn_}}};
    for (std::size_t i = 0; i < fieldCount(); ++i) {
        std::string_view name = field(i);
        if (i == 0 && name.starts_with(kUtf8ByteOrderMark))
            name.remove_prefix(kUtf8ByteOrderMark.size());
        for (RequiredColumn& column : required) {
            if (!EqualsIgnoringCase(name, column.name))
                continue;
            if (column.found)
                return fail(kExitBadData, recordStartLine_,
                            "the header names the column '" + std::string(column.name) + "' twice");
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
        return fail(kExitBadData, recordStartLine_, "the header lacks the column(s) " + missing);

    lineEnd_ = terminator == '\r' ? "\r\n" : "\n";
    for (std::size_t i = 0; i < fieldCount(); ++i) {
        AppendCsvField(output_, field(i));
        output_.push_back(',');
    }
    output_.append("delivery,status").append(lineEnd_);
}

void BatchConverter::writeRow()
{
    DeliveryStatus status = DeliveryStatus::kInvalid;
    datelogic::DateText text;
    if (fieldCount() == headerWidth_) {
        const auto start = ParseIsoDate(field(startColumn_));
        const auto unit = ParseUnit(field(unitColumn_));
        if (start && unit) {
            const datelogic::DeliveryResult result =
                datelogic::CalculateDelivery(*start, field(durationColumn_), *unit, decimalSeparator_);
            status = StatusOf(result.outcome);
            text = result.text;
        }
    }
    const std::size_t width = fieldCount() > headerWidth_ ? fieldCount() : headerWidth_;
    for (std::size_t i = 0; i < width; ++i) {
        if (i < fieldCount())
            AppendCsvField(output_, field(i));
        output_.push_back(',');
    }
    AppendCsvField(output_, text);
    output_.push_back(',');
    output_.append(StatusName(status)).append(lineEnd_);
}

// Parses one line at a time so that line_ is exact for every callback and
// for the position of a parse error, even inside quoted multi-line fields.
// A long line goes to the parser in pieces of at most kChunkSize bytes.
bool BatchConverter::feed(const char* data, std::size_t size)
{
    const std::string_view chunk(data, size);
    std::size_t position = 0;
    while (position < size) {
        const std::size_t lineEnd = chunk.find_first_of("\r\n", position);
        const std::size_t end = lineEnd != std::string_view::npos ? lineEnd + 1 : size;
        const std::size_t length = end - position;
        if (csv_parse(&parser_, data + position, length, OnField, OnRecordEnd, this) != length) {
            if (failure_ == kExitOk) {
                if (csv_error(&parser_) == CSV_EPARSE)
                    fail(kExitBadData, line_,
                         "malformed CSV: a quote inside an unquoted field, or text after a closing quote");
                else
                    fail(kExitIoError, line_, std::string("cannot read the CSV: ") +
                                                  csv_strerror(csv_error(&parser_)));
            }
            return false;
        }
        if (failure_ != kExitOk)
            return false;
        // The field still being gathered; complete ones are checked as taken.
        if (parser_.entry_pos > kMaxFieldBytes) {
            fail(kExitBadData, recordStartLine_, kFieldTooLong);
            return false;
        }
        const char last = data[end - 1];
        const bool secondHalfOfCrLf = last == '\n' && length == 1 && lastByteWasCr_;
        if (lineEnd != std::string_view::npos && !secondHalfOfCrLf)
            ++line_;
        lastByteWasCr_ = last == '\r';
        position = end;
    }
    return true;
}

bool BatchConverter::flushOutput()
{
    if (writeFailed_)
        return false;
    out_.write(output_.data(), static_cast<std::streamsize>(output_.size()));
    output_.clear();
    if (!out_) {
        err_ << kToolName << ": cannot write the output\n";
        writeFailed_ = true;
        failure_ = kExitIoError;
        return false;
    }
    return true;
}

int BatchConverter::run(std::istream& in)
{
    const auto chunk = std::make_unique<char[]>(kChunkSize);
    for (;;) {
        in.read(chunk.get(), static_cast<std::streamsize>(kChunkSize));
        const auto got = static_cast<std::size_t>(in.gcount());
        const bool fed = feed(chunk.get(), got);
        // Rows before a fault are written too: each one is complete.
        if (!flushOutput())
            return kExitIoError;
        if (!fed)
            return failure_;
        if (in.bad()) {
            err_ << kToolName << ": cannot read the input\n";
            return kExitIoError;
        }
        if (!in)
            break;
    }
    if (csv_fini(&parser_, OnField, OnRecordEnd, this) != 0) {
        fail(kExitBadData, recordStartLine_, "malformed CSV: a quoted field is not closed before the end of the input");
        return failure_;
    }
    if (failure_ != kExitOk)
        return failure_;
    if (!headerTaken_) {
        fail(kExitBadData, 1, "the input has no header row");
        return failure_;
    }
    if (!flushOutput())
        return kExitIoError;
    if (!out_.flush()) {
        err_ << kToolName << ": cannot write the output\n";
        return kExitIoError;
    }
    return kExitOk;
}

}  // namespace

int RunBatch(std::istream& in, std::ostream& out, std::ostream& err, char decimalSeparator)
{
    BatchConverter converter(out, err, decimalSeparator);
    return converter.run(in);
}

}  // namespace cli

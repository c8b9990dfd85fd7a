// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Arbitrary bytes as CSV, in three ways:
// 1. The tool's splitter against libcsv (strict, CR, LF and CRLF ending
//    records): the same records with the same fields, and a fault exactly
//    when libcsv finds the text malformed. The splitter is also fed the text a
//    piece at a time and must split it the same way.
// 2. The whole batch form, with the options taken from the first byte
//    (--reason, --format iso, the decimal separator, locale): the exit code
//    is one the batch form defines; a failure says on which line; what was
//    written is whole rows, each with a status word; on success every record
//    comes out once, in order, with its fields unchanged.
// 3. The same input on several threads in parts of a few bytes: byte for
//    byte what one thread writes, messages and exit code included.
#include <csv.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch.h"
#include "cli/calctool.h"
#include "cli/csvsplitter.h"
#include "cli/exitcodes.h"

namespace {

using Record = std::vector<std::string>;

struct Split {
    std::vector<Record> records;  // blank lines left out
    bool malformed = false;
};

void Require(bool condition, const char* what, std::string_view input)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s (input of %zu bytes)\n", what, input.size());
        std::abort();
    }
}

// libcsv's reading, as the tool read CSV before it had a splitter of its own.
Split SplitWithLibcsv(std::string_view text)
{
    struct Collector {
        Split split;
        Record record;
    } collector;
    csv_parser parser{};
    csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL);
    csv_set_space_func(&parser, [](unsigned char) { return 0; });  // blanks are data
    const auto onField = [](void* data, std::size_t size, void* self) {
        static_cast<Collector*>(self)->record.emplace_back(static_cast<const char*>(data), size);
    };
    const auto onRecordEnd = [](int, void* self) {
        auto* c = static_cast<Collector*>(self);
        // Every line end is reported; one with nothing before it (a blank
        // line, or the LF of a CRLF) has no fields.
        if (!c->record.empty())
            c->split.records.push_back(std::move(c->record));
        c->record.clear();
    };
    if (csv_parse(&parser, text.data(), text.size(), onField, onRecordEnd, &collector) != text.size() ||
        csv_fini(&parser, onField, onRecordEnd, &collector) != 0)
        collector.split.malformed = true;
    csv_free(&parser);
    return collector.split;
}

// The splitter over text, given pieces of growing size when piece > 0.
Split SplitWithSplitter(std::string_view text, std::size_t piece)
{
    Split split;
    cli::CsvSplitter splitter;
    cli::CsvRecord record;
    std::size_t position = 0;
    std::size_t window = piece == 0 ? text.size() : piece;
    for (;;) {
        const std::string_view rest = text.substr(position, window);
        const bool atEnd = position + rest.size() == text.size();
        std::size_t consumed = 0;
        const cli::SplitResult result = splitter.next(rest, atEnd, record, consumed);
        if (result == cli::SplitResult::kEnd)
            return split;
        if (result == cli::SplitResult::kFault) {
            split.malformed = true;
            return split;
        }
        if (result == cli::SplitResult::kNeedMore) {
            Require(!atEnd, "more bytes asked for at the end", text);
            window += piece;
            continue;
        }
        Require(consumed > 0 && consumed <= rest.size(), "a record of no bytes", text);
        if (!record.blank)
            split.records.emplace_back(record.fields.begin(), record.fields.end());
        position += consumed;
        window = piece == 0 ? text.size() : piece;
    }
}

void CompareSplitters(std::string_view text)
{
    const Split reference = SplitWithLibcsv(text);
    const Split whole = SplitWithSplitter(text, 0);
    Require(whole.malformed == reference.malformed, "malformed for one and not the other", text);
    if (!reference.malformed)
        Require(whole.records == reference.records, "records differ from libcsv's", text);
    const Split pieces = SplitWithSplitter(text, 1 + text.size() % 7);
    Require(pieces.malformed == whole.malformed && (whole.malformed || pieces.records == whole.records),
            "split differently when given in pieces", text);
}

bool IsStatusWord(const std::string& word)
{
    return word == "ok" || word == "empty" || word == "overflow" || word == "invalid";
}

class MemoryFile {
public:
    explicit MemoryFile(std::string_view text) : fd_(::memfd_create("csv-fuzz", MFD_CLOEXEC))
    {
        Require(fd_ >= 0 && ::write(fd_, text.data(), text.size()) == static_cast<ssize_t>(text.size()),
                "cannot make the in-memory file", text);
    }
    ~MemoryFile() { ::close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    int rewound() const
    {
        ::lseek(fd_, 0, SEEK_SET);
        return fd_;
    }

private:
    int fd_;
};

struct Run {
    int exitCode;
    std::string out;
    std::string err;
};

void CheckTool(std::string_view input, std::uint8_t flags)
{
    const bool reason = (flags & 1) != 0;
    std::vector<std::string> args{"--batch"};
    if (reason)
        args.push_back("--reason");
    if ((flags & 2) != 0)
        args.insert(args.end(), {"--format", "iso"});
    if ((flags & 4) != 0)
        args.insert(args.end(), {"--decimal-separator", (flags & 8) != 0 ? "locale" : ","});
    const MemoryFile file(input);
    std::ostringstream out;
    std::ostringstream err;
    const cli::ToolEnvironment environment{file.rewound(), -1, ',', {2024, 3, 15}};
    const Run run{cli::RunCalcTool(args, environment, out, err), out.str(), err.str()};

    Require(run.exitCode == cli::kExitOk || run.exitCode == cli::kExitBadData, "an exit code batch input cannot cause",
            input);
    Require(run.out.empty() || run.out.back() == '\n', "a row written in part", input);
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    const std::string_view written =
        std::string_view(run.out).substr(run.out.starts_with(kMark) ? kMark.size() : 0);
    const Split rows = SplitWithLibcsv(written);
    Require(!rows.malformed, "output that is not CSV", input);
    const std::size_t added = reason ? 3 : 2;
    for (std::size_t i = 1; i < rows.records.size(); ++i)
        Require(rows.records[i].size() >= added && IsStatusWord(rows.records[i][rows.records[i].size() - added + 1]),
                "a row without a status word", input);

    if (run.exitCode != cli::kExitOk) {
        Require(run.err.starts_with("kestrune-calc: line "), "a failure without its line", input);
    } else {
        Require(run.err.empty(), "a message on success", input);
        Split records = SplitWithLibcsv(input.substr(input.starts_with(kMark) ? kMark.size() : 0));
        // A line of spaces and tabs alone is skipped like an empty one. The
        // header has at least three columns, so a one-field record left in a
        // successful run was such a line: quoted, it would have failed.
        std::erase_if(records.records, [](const Record& record) {
            return record.size() == 1 && record[0].find_first_not_of(" \t") == std::string::npos;
        });
        Require(!records.malformed && !records.records.empty() && rows.records.size() == records.records.size(),
                "rows in and rows out differ in number", input);
        for (std::size_t i = 0; i < rows.records.size(); ++i) {
            const Record& row = records.records[i];
            const Record& rowOut = rows.records[i];
            Require(row.size() == records.records[0].size(), "a row of another width accepted", input);
            Require(rowOut.size() == row.size() + added && std::equal(row.begin(), row.end(), rowOut.begin()),
                    "a field changed", input);
            if (i > 0) {
                const std::string& delivery = rowOut[row.size()];
                const std::string& status = rowOut[row.size() + 1];
                Require((status == "ok") != delivery.empty(), "a delivery text that does not match its status",
                        input);
            }
        }
    }

    // Parts of a few bytes, so that they begin anywhere: inside quotes,
    // between CR and LF, inside the header.
    cli::BatchOptions options;
    options.decimalSeparator = (flags & 4) != 0 ? ',' : '.';
    options.format = (flags & 2) != 0 ? cli::DeliveryDateFormat::kIso : cli::DeliveryDateFormat::kText;
    options.reasonColumn = reason;
    options.today = {2024, 3, 15};
    options.jobs = 1 + (flags >> 4) % 4;
    options.partBytes = 1 + (flags >> 6) * 5;
    std::ostringstream threadedOut;
    std::ostringstream threadedErr;
    const int threadedExit = cli::RunBatch(file.rewound(), threadedOut, threadedErr, options);
    Require(threadedExit == run.exitCode && threadedOut.str() == run.out && threadedErr.str() == run.err,
            "threads wrote otherwise than one", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    CompareSplitters(input);
    CheckTool(input, data[0]);
    return 0;
}

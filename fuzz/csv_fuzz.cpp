// Arbitrary bytes as the batch tool's input, through the whole tool on
// in-memory streams, once with each decimal separator. Checked: the exit code
// is one the batch form defines; a failure says on which line; whatever was
// written is whole rows, each ending in a status word; and on success every
// input record comes out once, in order, with its fields unchanged. Records
// are split by a reading of the CSV rules of this file's own, not libcsv.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/calctool.h"
#include "cli/exitcodes.h"

namespace {

using Record = std::vector<std::string>;

// RFC 4180 with the tool's line ends: CR, LF and CRLF each end a record, a
// blank line is a record of one empty field, and the last record needs no
// line end. Text inside quotes is taken as it stands, a doubled quote as one.
// Meant for well-formed text; on anything else it gives some split.
std::vector<Record> SplitRecords(std::string_view text)
{
    std::vector<Record> records;
    Record record;
    std::string field;
    bool inQuotes = false;
    bool recordBegun = false;
    bool lastRecordEndedByCr = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool crBefore = lastRecordEndedByCr;
        lastRecordEndedByCr = false;
        if (inQuotes) {
            if (c != '"')
                field += c;
            else if (i + 1 < text.size() && text[i + 1] == '"')
                field += text[++i];
            else
                inQuotes = false;
            continue;
        }
        if (c == '\n' && crBefore)
            continue;
        if (c == '\r' || c == '\n') {
            record.push_back(std::move(field));
            records.push_back(std::move(record));
            field.clear();
            record.clear();
            recordBegun = false;
            lastRecordEndedByCr = c == '\r';
            continue;
        }
        recordBegun = true;
        if (c == '"')
            inQuotes = true;
        else if (c == ',')
            record.push_back(std::move(field)), field.clear();
        else
            field += c;
    }
    if (recordBegun) {
        record.push_back(std::move(field));
        records.push_back(std::move(record));
    }
    return records;
}

void Require(bool condition, const char* what, const std::string& input)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s (input of %zu bytes)\n", what, input.size());
        std::abort();
    }
}

bool IsStatusWord(const std::string& word)
{
    return word == "ok" || word == "empty" || word == "overflow" || word == "invalid";
}

void CheckRun(const std::string& input, char separator)
{
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int exitCode = cli::RunCalcTool({"--batch"}, in, out, err, separator);
    const std::string written = out.str();
    const std::vector<Record> rows = SplitRecords(written);

    Require(exitCode == cli::kExitOk || exitCode == cli::kExitBadData, "an exit code batch input cannot cause",
            input);
    Require(written.empty() || written.back() == '\n', "a row written in part", input);
    for (std::size_t i = 1; i < rows.size(); ++i)
        Require(rows[i].size() >= 2 && IsStatusWord(rows[i].back()), "a row without a status word", input);

    if (exitCode != cli::kExitOk) {
        Require(err.str().starts_with("kestrune-calc: line "), "a failure without its line", input);
        return;
    }
    Require(err.str().empty(), "a message on success", input);
    const std::vector<Record> records = SplitRecords(input);
    Require(!records.empty() && rows.size() == records.size(), "rows in and rows out differ in number", input);
    const Record& header = records[0];
    Record headerOut = header;
    headerOut.push_back("delivery");
    headerOut.push_back("status");
    Require(rows[0] == headerOut, "the header changed", input);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const Record& row = records[i];
        const Record& rowOut = rows[i];
        const std::size_t width = std::max(row.size(), header.size());
        Require(rowOut.size() == width + 2, "a row out of another width", input);
        for (std::size_t j = 0; j < width; ++j)
            Require(rowOut[j] == (j < row.size() ? row[j] : std::string()), "a field changed", input);
        const std::string& delivery = rowOut[width];
        const std::string& status = rowOut[width + 1];
        Require((status == "ok") != delivery.empty(), "a delivery text that does not match its status", input);
        Require(row.size() == header.size() || status == "invalid", "a row of another width not invalid", input);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    CheckRun(input, '.');
    CheckRun(input, ',');
    return 0;
}

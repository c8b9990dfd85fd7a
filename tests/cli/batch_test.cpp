#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/exitcodes.h"
#include "toolrun.h"

namespace cli {
namespace {

using testing::RunTool;

testing::ToolRun RunBatchOn(const std::string& csv, std::vector<std::string> extraArgs = {})
{
    extraArgs.insert(extraArgs.begin(), "--batch");
    return RunTool(extraArgs, csv);
}

TEST(Batch, AppendsDeliveryAndStatusWithEveryStatusWord)
{
    const auto run = RunBatchOn(
        "start,duration,unit\n"
        "2024-03-15,3,weeks\n"
        "2024-03-15,abc,days\n"
        "9999-12-31,1,days\n"
        "2024-03-15,1e400,days\n"
        "2024-03-15,3,fortnights\n"
        "2024-02-30,3,days\n"
        "2000-01-01,-730120,days\n"
        "2024-03-15,5,None\n");
    EXPECT_EQ(run.exitCode, kExitOk) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "start,duration,unit,delivery,status\n"
              "2024-03-15,3,weeks,\"April 5, 2024\",ok\n"
              "2024-03-15,abc,days,,empty\n"
              "9999-12-31,1,days,,empty\n"
              "2024-03-15,1e400,days,,overflow\n"
              "2024-03-15,3,fortnights,,invalid\n"
              "2024-02-30,3,days,,invalid\n"
              "2000-01-01,-730120,days,\"?Month? 0, 0\",ok\n"
              "2024-03-15,5,None,\"December 30, 1899\",ok\n");
}

TEST(Batch, FindsColumnsInAnyOrderAndCaseAndPassesOthersThrough)
{
    const auto run = RunBatchOn(
        "Order,UNIT,Customer,Duration,START\n"
        "17,days,Smith,1,2024-03-15\n"
        "18,Weeks,  Jones  ,-2,2024-03-15\n");
    EXPECT_EQ(run.exitCode, kExitOk) << run.err;
    EXPECT_EQ(run.out,
              "Order,UNIT,Customer,Duration,START,delivery,status\n"
              "17,days,Smith,1,2024-03-15,\"March 16, 2024\",ok\n"
              "18,Weeks,  Jones  ,-2,2024-03-15,\"March 1, 2024\",ok\n");
}

TEST(Batch, QuotedFieldsComeOutWithTheSameValues)
{
    // Embedded commas, doubled quotes and line breaks are re-quoted; a field
    // quoted without need comes out bare, with the same value; blanks stay.
    const auto run = RunBatchOn(
        "note,start,duration,unit\n"
        "\"Smith, \"\"Jr\"\"\",2024-03-15,\" 3 \",days\n"
        "\"two\nlines\",\"2024-03-15\",\"1,5\",days\n"
        "plain,2024-03-15,\"1\",\"days\"\n");
    EXPECT_EQ(run.exitCode, kExitOk) << run.err;
    EXPECT_EQ(run.out,
              "note,start,duration,unit,delivery,status\n"
              "\"Smith, \"\"Jr\"\"\",2024-03-15, 3 ,days,\"March 18, 2024\",ok\n"
              "\"two\nlines\",2024-03-15,\"1,5\",days,,empty\n"
              "plain,2024-03-15,1,days,\"March 16, 2024\",ok\n");
}

TEST(Batch, DecimalSeparatorOptionAppliesToEveryRow)
{
    const auto run = RunBatchOn(
        "start,duration,unit\n"
        "2024-03-15,\"1,5\",days\n"
        "2024-03-15,1.5,days\n",
        {"--decimal-separator", ","});
    EXPECT_EQ(run.exitCode, kExitOk) << run.err;
    EXPECT_EQ(run.out,
              "start,duration,unit,delivery,status\n"
              "2024-03-15,\"1,5\",days,\"March 16, 2024\",ok\n"
              "2024-03-15,1.5,days,,empty\n");
}

TEST(Batch, CrLfInputGivesCrLfOutput)
{
    const auto run = RunBatchOn(
        "start,duration,unit\r\n"
        "2024-03-15,1,days\r\n"
        "\"2024-03-15\",\"a\r\nb\",days\r\n");
    EXPECT_EQ(run.exitCode, kExitOk) << run.err;
    EXPECT_EQ(run.out,
              "start,duration,unit,delivery,status\r\n"
              "2024-03-15,1,days,\"March 16, 2024\",ok\r\n"
              "2024-03-15,\"a\r\nb\",days,,empty\r\n");
}

TEST(Batch, LastRowWithoutLineEndIsConverted)
{
    const auto run = RunBatchOn("start,duration,unit\n2024-03-15,1,days");
    EXPECT_EQ(run.exitCode, kExitOk) << run.err;
    EXPECT_EQ(run.out, "start,duration,unit,delivery,status\n2024-03-15,1,days,\"March 16, 2024\",ok\n");
}

TEST(Batch, RowsOfAnotherWidthPassThroughAsInvalid)
{
    // Short rows are padded to the header's width so delivery and status stay
    // in their columns; long rows keep every field; a blank line is a row.
    const auto run = RunBatchOn(
        "start,duration,unit\n"
        "2024-03-15,1\n"
        "2024-03-15,1,days,extra\n"
        "\n"
        "2024-03-15,1,days\n");
    EXPECT_EQ(run.exitCode, kExitOk) << run.err;
    EXPECT_EQ(run.out,
              "start,duration,unit,delivery,status\n"
              "2024-03-15,1,,,invalid\n"
              "2024-03-15,1,days,extra,,invalid\n"
              ",,,,invalid\n"
              "2024-03-15,1,days,\"March 16, 2024\",ok\n");
}

TEST(Batch, EveryRowInGivesOneRowOutInOrder)
{
    // Enough rows to span many read chunks, a row of each outcome in turn.
    const char* const kRowKinds[] = {"2024-03-15,{},days", "2024-03-15,x{},days", "bad,{},days",
                                     "\"2024-03-15\",\"{}\",weeks", "2024-03-15,{}"};
    std::string input = "id,start,duration,unit\n";
    constexpr int kRows = 50000;
    for (int i = 0; i < kRows; ++i) {
        std::string row = kRowKinds[i % 5];
        row.replace(row.find("{}"), 2, std::to_string(i % 1000));
        input += std::to_string(i) + "," + row + "\n";
    }
    const auto run = RunBatchOn(input);
    ASSERT_EQ(run.exitCode, kExitOk) << run.err;

    std::istringstream out(run.out);
    std::string line;
    std::getline(out, line);
    int expectedId = 0;
    while (std::getline(out, line)) {
        ASSERT_EQ(line.substr(0, line.find(',')), std::to_string(expectedId)) << line;
        const std::string status = line.substr(line.rfind(',') + 1);
        const char* const kExpected[] = {"ok", "empty", "invalid", "ok", "invalid"};
        ASSERT_EQ(status, kExpected[expectedId % 5]) << line;
        ++expectedId;
    }
    EXPECT_EQ(expectedId, kRows);
}

struct MalformedCase {
    const char* name;
    std::string csv;
    std::string errExcerpt;
    std::string rowsBefore;  // what was written before the fault
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class MalformedInput : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedInput, StopsWithTheLineNumber)
{
    const MalformedCase& c = GetParam();
    const auto run = RunBatchOn(c.csv);
    EXPECT_EQ(run.exitCode, kExitBadData);
    EXPECT_NE(run.err.find(c.errExcerpt), std::string::npos) << run.err;
    EXPECT_EQ(run.out, c.rowsBefore);
}

const std::string kHeaderOut = "start,duration,unit,delivery,status\n";
const std::string kRowIn = "2024-03-15,1,days\n";
const std::string kRowOut = "2024-03-15,1,days,\"March 16, 2024\",ok\n";

const MalformedCase kMalformedCases[] = {
    {"stray quote", "start,duration,unit\n" + kRowIn + "2024-03-15,1\"5,days\n", "line 3: malformed CSV",
     kHeaderOut + kRowOut},
    {"text after closing quote", "start,duration,unit\n\"2024-03-15\"x,1,days\n", "line 2: malformed CSV",
     kHeaderOut},
    {"line count includes quoted line breaks", "start,duration,unit\n\"a\nb\nc\",1,days\n2024-03-15,1\"\n",
     "line 5: malformed CSV", kHeaderOut + "\"a\nb\nc\",1,days,,invalid\n"},
    {"quote never closed", "start,duration,unit\n" + kRowIn + "2024-03-15,\"1,days\n" + kRowIn,
     "line 3: malformed CSV: a quoted field is not closed", kHeaderOut + kRowOut},
    {"missing column", "start,duration,units\n" + kRowIn, "line 1: the header lacks the column(s) unit", ""},
    {"missing columns listed", "Start\n", "the header lacks the column(s) duration, unit", ""},
    {"column named twice", "start,duration,unit,Start\n", "line 1: the header names the column 'start' twice",
     ""},
    {"empty input", "", "line 1: the input has no header row", ""},
};

INSTANTIATE_TEST_SUITE_P(Table, MalformedInput, ::testing::ValuesIn(kMalformedCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

// Serves a generated CSV a little at a time and notes how much output the
// tool had written by the time half of the rows had been handed over.
class GeneratedRows : public std::streambuf {
public:
    GeneratedRows(int rows, const std::ostringstream& out) : rows_(rows), out_(out) {}
    std::size_t outputAtHalfway() const { return outputAtHalfway_; }

protected:
    int_type underflow() override
    {
        if (next_ > rows_)
            return traits_type::eof();
        if (next_ == rows_ / 2)
            outputAtHalfway_ = out_.str().size();
        line_ = next_ == 0 ? "start,duration,unit\n" : "2024-03-15," + std::to_string(next_) + ",days\n";
        ++next_;
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        return traits_type::to_int_type(line_[0]);
    }

private:
    int rows_;
    int next_ = 0;
    std::string line_;
    const std::ostringstream& out_;
    std::size_t outputAtHalfway_ = 0;
};

TEST(Batch, WritesRowsWhileTheInputIsStillBeingRead)
{
    std::ostringstream out;
    std::ostringstream err;
    GeneratedRows rows(200000, out);
    std::istream in(&rows);
    ASSERT_EQ(RunBatch(in, out, err, '.'), kExitOk) << err.str();
    EXPECT_GT(rows.outputAtHalfway(), out.str().size() / 4);
    EXPECT_LT(rows.outputAtHalfway(), out.str().size());
}

TEST(Batch, ReadsTheNamedFile)
{
    const auto path = std::filesystem::temp_directory_path() / ("kestrune-batch-" + std::to_string(::getpid()));
    {
        std::ofstream file(path, std::ios::binary);
        file << "start,duration,unit\n" << kRowIn;
    }
    const auto run = RunTool({"--batch", path.string()});
    std::filesystem::remove(path);
    EXPECT_EQ(run.exitCode, kExitOk) << run.err;
    EXPECT_EQ(run.out, kHeaderOut + kRowOut);

    const auto missing = RunTool({"--batch", path.string()});
    EXPECT_EQ(missing.exitCode, kExitNoInput);
    EXPECT_NE(missing.err.find(path.string()), std::string::npos) << missing.err;
}

TEST(Batch, OutputThatCannotBeWrittenIsAFailure)
{
    testing::RefusingBuffer refusing;
    std::ostream out(&refusing);
    std::istringstream in("start,duration,unit\n" + kRowIn);
    std::ostringstream err;
    EXPECT_EQ(RunBatch(in, out, err, '.'), kExitIoError);
    EXPECT_NE(err.str().find("cannot write"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace cli

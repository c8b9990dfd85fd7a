#include "cli/calctool.h"

#include <CLI/CLI.hpp>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>
#include <string_view>

#include "cli/batch.h"
#include "cli/exitcodes.h"
#include "cli/messages.h"
#include "cli/rowoutcome.h"
#include "cli/toolinput.h"
#include "cli/workingdaysetup.h"
#include "kestrune_version.h"

namespace cli {

namespace {

class ToolFormatter : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App*, std::string) const override
    {
        return "\nUsage: kestrune-calc [OPTIONS] [--] START DURATION UNIT\n"
               "       kestrune-calc [OPTIONS] --batch [FILE]\n"
               "       kestrune-calc [OPTIONS] between START END\n";
    }
};

constexpr const char* kDescription = "Computes the estimated delivery date from a starting date and a duration.";

constexpr const char* kFooter =
    "START     the starting date, YYYY-MM-DD from 0001-01-01 to 9999-12-31, or today\n"
    "DURATION  the duration exactly as it would be typed; a negative number is an\n"
    "          ordinary argument (2024-03-15 -5 days)\n"
    "UNIT      day(s), week(s), month(s), year(s) or d, w, m, y (any letter case),\n"
    "          none, or workday(s), working day(s), business day(s), wd: working\n"
    "          days, counted by --weekend and --holidays, a whole number of them\n"
    "--        ends the options: every later argument is START, DURATION or UNIT\n"
    "\n"
    "With --batch, reads CSV from FILE (or standard input) whose header names the\n"
    "columns start, duration and unit, and writes each row with the columns\n"
    "delivery and status (ok, empty, overflow, invalid) appended, and with\n"
    "--reason a column reason (empty for a plain date, or not a number, shifted\n"
    "year outside 1 to 9999, before year 1, after year 9999, floating point\n"
    "overflow, invalid start, unknown unit, working days must be whole). Blank\n"
    "lines are skipped; a row with another field count than the header stops\n"
    "the run.\n"
    "\n"
    "between START END prints the calendar days from START to END (END less\n"
    "START) and the working days from START to END, both ends included;\n"
    "negative when END comes first.\n"
    "\n"
    "Exit codes: 0 a delivery date text, 1 an empty delivery date, 2 floating\n"
    "point overflow, 64 unreadable arguments or the output is the input file,\n"
    "65 malformed CSV, a row of another width or a missing column, or a holiday\n"
    "file that cannot be read as one, 66 the FILE or the holiday file cannot be\n"
    "opened, 74 reading or writing failed.";

int UsageError(std::ostream& err, std::string_view message)
{
    err << kToolName << ": " << message << "\n"
        << "Run '" << kToolName << " --help' for the accepted forms.\n";
    return kExitUsage;
}

int WrittenOrIoError(std::ostream& out, std::ostream& err, int exitCode)
{
    if (!out.flush()) {
        err << kToolName << ": cannot write the output\n";
        return kExitIoError;
    }
    return exitCode;
}

// The sentence the single form writes for an outcome that is not a plain
// date, taken from the outcome's kind.
std::string DescribeOutcome(const RowOutcome& outcome, std::string_view durationText)
{
    switch (outcome.reason) {
    case RowReason::kNotANumber:
        return "the duration " + QuoteForMessage(durationText) + " is not a number";
    case RowReason::kNotWhole:
        return "the duration " + QuoteForMessage(durationText) + " is not a whole number: working days must be whole";
    case RowReason::kShiftOutOfRange:
        return "the shifted date lies outside the years 1 to 9999";
    case RowReason::kBeforeYear1:
        return "the delivery date lies before January 1, 1";
    case RowReason::kAfterYear9999:
        return "the delivery date lies after December 31, 9999";
    case RowReason::kNone:
    case RowReason::kOverflow:
    case RowReason::kInvalidStart:
    case RowReason::kUnknownUnit:
        break;
    }
    return std::string(ReasonText(outcome.reason));
}

// A control character no argument typed in a shell starts with.
const std::string kStandInPrefix = "\x01kestrune-calc argument ";

// "-.5", "-,5", "-.": what a negative duration looks like when its first
// digit is not right after the sign.
bool IsNegativeNumberWithoutLeadingDigit(std::string_view arg)
{
    return arg.size() >= 2 && arg[0] == '-' && (arg[1] == '.' || arg[1] == ',') &&
           arg.find_first_not_of("0123456789.,eE+- ", 1) == std::string_view::npos;
}

struct Settings {
    char decimalSeparator = '.';
    DeliveryDateFormat format = DeliveryDateFormat::kText;
    bool reasonColumn = false;
    unsigned jobs = 1;
    datelogic::WorkingDayCalendar workingDays;
};

int RunSingle(const std::vector<std::string>& positionals, const Settings& settings,
              const ToolEnvironment& environment, std::ostream& out, std::ostream& err)
{
    if (positionals.size() != 3)
        return UsageError(err, "expected START DURATION UNIT, got " + std::to_string(positionals.size()) +
                                   " argument(s)");
    const std::string& startText = positionals[0];
    const std::string& durationText = positionals[1];
    const std::string& unitText = positionals[2];
    const RowOutcome outcome =
        EvaluateRow(startText, durationText, unitText, settings.decimalSeparator, environment.today,
                    settings.workingDays);
    switch (outcome.status) {
    case DeliveryStatus::kInvalid:
        if (outcome.reason == RowReason::kNotWhole)
            return UsageError(err, DescribeOutcome(outcome, durationText));
        if (outcome.reason == RowReason::kInvalidStart)
            return UsageError(err, "START " + QuoteForMessage(startText) +
                                       " is not a date YYYY-MM-DD from 0001-01-01 to 9999-12-31, nor today");
        return UsageError(err, "UNIT " + QuoteForMessage(unitText) +
                                   " is not one of days, weeks, months, years (or d, w, m, y), none, "
                                   "workdays (or working days, business days, wd)");
    case DeliveryStatus::kOverflow:
        err << "Floating point overflow.\n";
        return kExitOverflow;
    case DeliveryStatus::kEmpty:
        err << kToolName << ": " << DescribeOutcome(outcome, durationText) << '\n';
        return kExitEmpty;
    case DeliveryStatus::kOk:
        break;
    }
    if (settings.format == DeliveryDateFormat::kIso) {
        out << IsoDeliveryDate(outcome).view() << '\n';
    } else {
        out << outcome.text().view() << '\n';
    }
    if (outcome.reason != RowReason::kNone)
        err << kToolName << ": " << DescribeOutcome(outcome, durationText) << '\n';
    return WrittenOrIoError(out, err, kExitOk);
}

// between START END: the calendar days and the working days from one to the
// other.
int RunBetween(const std::vector<std::string>& positionals, const Settings& settings,
               const ToolEnvironment& environment, std::ostream& out, std::ostream& err)
{
    if (positionals.size() != 3)
        return UsageError(err, "expected between START END, got " + std::to_string(positionals.size() - 1) +
                                   " date(s)");
    std::optional<datelogic::CalendarDate> dates[2];
    for (int i = 0; i < 2; ++i) {
        const std::string& text = positionals[static_cast<std::size_t>(i) + 1];
        dates[i] = ParseStart(text, environment.today);
        if (!dates[i])
            return UsageError(err, std::string(i == 0 ? "START " : "END ") + QuoteForMessage(text) +
                                       " is not a date YYYY-MM-DD from 0001-01-01 to 9999-12-31, nor today");
    }
    const auto calendarDays =
        static_cast<long long>(datelogic::ComposeDate(*dates[1]) - datelogic::ComposeDate(*dates[0]));
    out << "calendar days: " << calendarDays << "\n"
        << "working days: " << *datelogic::WorkingDaysBetween(*dates[0], *dates[1], settings.workingDays) << '\n';
    return WrittenOrIoError(out, err, kExitOk);
}

// The descriptor to read, open, or the exit code of why not.
struct OpenedInput {
    int fd = -1;
    bool owned = false;
    int exitCode = kExitOk;
};

OpenedInput OpenInput(const std::optional<std::string>& file, const ToolEnvironment& environment,
                      std::ostream& err)
{
    if (!file || *file == "-")
        return {environment.inputFd, false, kExitOk};
    const int fd = ::open(file->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        err << kToolName << ": cannot open " << QuoteForMessage(*file) << ": " << std::strerror(errno) << '\n';
        return {-1, false, kExitNoInput};
    }
    return {fd, true, kExitOk};
}

// Reading a file while appending to it (--batch f.csv >> f.csv) would read
// the rows written and never end.
bool IsTheOutput(int inputFd, int outputFd)
{
    struct stat input {};
    struct stat output {};
    if (outputFd < 0 || ::fstat(inputFd, &input) != 0 || ::fstat(outputFd, &output) != 0)
        return false;
    return S_ISREG(input.st_mode) && input.st_dev == output.st_dev && input.st_ino == output.st_ino;
}

int RunBatchForm(const std::optional<std::string>& file, const Settings& settings,
                 const ToolEnvironment& environment, std::ostream& out, std::ostream& err)
{
    const OpenedInput input = OpenInput(file, environment, err);
    if (input.exitCode != kExitOk)
        return input.exitCode;
    int exitCode = kExitUsage;
    if (IsTheOutput(input.fd, environment.outputFd)) {
        UsageError(err, "the output is the input file" + (file ? " " + QuoteForMessage(*file) : std::string()) +
                            ": write it to another file");
    } else {
        const BatchOptions options{settings.decimalSeparator, settings.format, settings.reasonColumn,
                                   environment.today, settings.workingDays, settings.jobs};
        exitCode = RunBatch(input.fd, out, err, options);
    }
    if (input.owned)
        ::close(input.fd);
    return exitCode;
}

}  // namespace

int RunCalcTool(const std::vector<std::string>& args, const ToolEnvironment& environment, std::ostream& out,
                std::ostream& err)
{
    CLI::App app{kDescription, std::string(kToolName)};
    app.formatter(std::make_shared<ToolFormatter>());
    app.footer(kFooter);
    std::string batchFileText;
    std::string separatorText = ".";
    std::string formatText = "text";
    bool reasonColumn = false;
    unsigned jobs = 1;
    std::vector<std::string> positionals;
    CLI::Option* batchOption =
        app.add_option("--batch", batchFileText, "Read CSV from FILE or standard input, write CSV to standard output")
            ->expected(0, 1)
            ->type_name("[FILE]");
    app.add_option("--decimal-separator", separatorText,
                   "The decimal separator of durations: one character, or locale for the user's (default: .)")
        ->type_name("C");
    app.add_option("--format", formatText, "The delivery date as text (the window's, the default) or iso (YYYY-MM-DD)")
        ->type_name("text|iso")
        ->check(CLI::IsMember({"text", "iso"}));
    app.add_flag("--reason", reasonColumn, "With --batch, add the column reason after status");
    app.add_option("--jobs", jobs, "With --batch FILE, convert on N threads (same output as one)")
        ->type_name("N")
        ->check(CLI::Range(1u, 256u));
    std::optional<std::string> weekendText;
    std::optional<std::string> holidaysPath;
    app.add_option("--weekend", weekendText,
                   "The days off of working days: sat,sun (the default), fri,sat, sun, none, or the mask from "
                   "Monday, 0000011")
        ->type_name("DAYS");
    app.add_option("--holidays", holidaysPath,
                   "Holidays of working days, from a list of dates, a CSV file with a date column, or iCalendar")
        ->type_name("FILE");
    app.add_option("args", positionals, "START DURATION UNIT, between START END, or the batch FILE")->type_name("");
    app.set_version_flag("--version", std::string(kToolName) + " " + KESTRUNE_VERSION, "Print the version and exit");
    // Options CLI11 does not know stay in remaining(), to be named below.
    app.allow_extras();

    // CLI11 takes "-5" for a positional but "-.5" for an option: such
    // arguments are handed over under a stand-in name and put back below.
    std::vector<std::string> reversedArgs;
    std::vector<std::string> standIns;
    bool afterOptionsEnd = false;
    for (const std::string& arg : args) {
        afterOptionsEnd = afterOptionsEnd || arg == "--";
        if (!afterOptionsEnd && IsNegativeNumberWithoutLeadingDigit(arg)) {
            standIns.push_back(arg);
            reversedArgs.push_back(kStandInPrefix + std::to_string(standIns.size() - 1));
        } else {
            reversedArgs.push_back(arg);
        }
    }
    // CLI11's parse of a vector expects it reversed: it takes each next
    // argument from the back, which is cheap to pop.
    std::reverse(reversedArgs.begin(), reversedArgs.end());
    try {
        app.parse(reversedArgs);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            // Help or the version in the middle of other arguments is most
            // likely a duration typed without --: printing either would pass
            // for a result.
            if (args.size() != 1)
                return UsageError(err, "--help and --version take no other arguments");
            return WrittenOrIoError(out, err, app.exit(error, out, err));
        }
        return UsageError(err, EscapeControlCharacters(error.what()));
    }
    // CLI11 keeps the "--" it took among the remaining arguments.
    for (const std::string& unknown : app.remaining()) {
        if (unknown != "--")
            return UsageError(err, "unknown option " + QuoteForMessage(unknown));
    }

    for (std::string& positional : positionals) {
        if (positional.starts_with(kStandInPrefix))
            positional = standIns.at(std::stoul(positional.substr(kStandInPrefix.size())));
    }

    Settings settings;
    if (separatorText == "locale")
        settings.decimalSeparator = environment.localeDecimalSeparator;
    else if (separatorText.size() == 1)
        settings.decimalSeparator = separatorText[0];
    else
        return UsageError(err, "--decimal-separator " + QuoteForMessage(separatorText) +
                                   " is neither a single character nor locale");
    settings.format = formatText == "iso" ? DeliveryDateFormat::kIso : DeliveryDateFormat::kText;
    settings.reasonColumn = reasonColumn;
    settings.jobs = jobs;
    WorkingDaySetup workingDays = SetUpWorkingDays(weekendText, holidaysPath);
    if (!workingDays.calendar) {
        if (workingDays.exitCode == kExitUsage)
            return UsageError(err, workingDays.error);
        err << kToolName << ": " << workingDays.error << '\n';
        return workingDays.exitCode;
    }
    settings.workingDays = std::move(*workingDays.calendar);

    if (batchOption->count() == 0 && !positionals.empty() && EqualsIgnoringCase(positionals.front(), "between"))
        return RunBetween(positionals, settings, environment, out, err);

    if (batchOption->count() == 0)
        return RunSingle(positionals, settings, environment, out, err);
    std::optional<std::string> batchFile;
    if (!batchFileText.empty())
        batchFile = batchFileText;
    if (batchFile && !positionals.empty())
        return UsageError(err, "--batch takes at most one FILE, got " + std::to_string(positionals.size() + 1));
    if (positionals.size() > 1)
        return UsageError(err, "--batch takes at most one FILE, got " + std::to_string(positionals.size()));
    if (!batchFile && !positionals.empty())
        batchFile = positionals.front();
    return RunBatchForm(batchFile, settings, environment, out, err);
}

}  // namespace cli

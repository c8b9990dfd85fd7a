#include "cli/calctool.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>
#include <ostream>
#include <string_view>

#include "cli/batch.h"
#include "cli/deliveryoutcome.h"
#include "cli/exitcodes.h"
#include "cli/toolinput.h"
#include "kestrune_version.h"

namespace cli {

namespace {

class ToolFormatter : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App*, std::string) const override
    {
        return "\nUsage: kestrune-calc [OPTIONS] START DURATION UNIT\n"
               "       kestrune-calc [OPTIONS] --batch [FILE]\n";
    }
};

constexpr const char* kDescription = "Computes the estimated delivery date from a starting date and a duration.";

constexpr const char* kFooter =
    "START     the starting date, YYYY-MM-DD, from 0001-01-01 to 9999-12-31\n"
    "DURATION  the duration exactly as it would be typed; a negative one is an\n"
    "          ordinary argument (2024-03-15 -5 days)\n"
    "UNIT      days, weeks, months, years (any letter case), or none\n"
    "\n"
    "With --batch, reads CSV from FILE (or standard input) whose header names the\n"
    "columns start, duration and unit, and writes each row with the columns\n"
    "delivery and status (ok, empty, overflow, invalid) appended. A row with\n"
    "another field count than the header is passed through as invalid.\n"
    "\n"
    "Exit codes: 0 a delivery date text, 1 an empty delivery date, 2 floating\n"
    "point overflow, 64 unreadable arguments, 65 malformed CSV or a missing\n"
    "column, 66 the FILE cannot be opened, 74 reading or writing failed.";

int UsageError(std::ostream& err, const std::string& message)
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

int RunSingle(const std::vector<std::string>& positionals, std::ostream& out, std::ostream& err,
              char decimalSeparator)
{
    if (positionals.size() != 3)
        return UsageError(err, "expected START DURATION UNIT, got " + std::to_string(positionals.size()) +
                                   " argument(s)");
    const std::string& startText = positionals[0];
    const std::string& durationText = positionals[1];
    const std::string& unitText = positionals[2];
    const auto start = ParseIsoDate(startText);
    if (!start)
        return UsageError(err, "START '" + startText +
                                   "' is not a date YYYY-MM-DD from 0001-01-01 to 9999-12-31");
    const auto unit = ParseUnit(unitText);
    if (!unit)
        return UsageError(err, "UNIT '" + unitText + "' is not one of days, weeks, months, years, none");

    const datelogic::DeliveryResult result =
        datelogic::CalculateDelivery(*start, durationText, *unit, decimalSeparator);
    switch (StatusOf(result.outcome)) {
    case DeliveryStatus::kOk:
        out << std::string_view(result.text) << '\n';
        return WrittenOrIoError(out, err, kExitOk);
    case DeliveryStatus::kOverflow:
        err << "Floating point overflow.\n";
        return kExitOverflow;
    case DeliveryStatus::kEmpty:
    case DeliveryStatus::kInvalid:
        break;
    }
    err << kToolName << ": " << DescribeEmptyOutcome(result.outcome, durationText) << '\n';
    return kExitEmpty;
}

int RunBatchForm(const std::vector<std::string>& positionals, std::istream& in, std::ostream& out,
                 std::ostream& err, char decimalSeparator)
{
    if (positionals.size() > 1)
        return UsageError(err, "--batch takes at most one FILE, got " + std::to_string(positionals.size()));
    if (positionals.empty() || positionals[0] == "-")
        return RunBatch(in, out, err, decimalSeparator);
    std::ifstream file(positionals[0], std::ios::binary);
    if (!file) {
        const int error = errno;
        err << kToolName << ": cannot open '" << positionals[0] << "': " << std::strerror(error) << '\n';
        return kExitNoInput;
    }
    return RunBatch(file, out, err, decimalSeparator);
}

}  // namespace

int RunCalcTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                char localeDecimalSeparator)
{
    CLI::App app{kDescription, kToolName};
    app.formatter(std::make_shared<ToolFormatter>());
    app.footer(kFooter);
    bool batch = false;
    std::string separatorText;
    app.add_flag("--batch", batch, "Read CSV from FILE or standard input, write CSV to standard output");
    const CLI::Option* separatorOption =
        app.add_option("--decimal-separator", separatorText,
                       "The decimal separator of durations (default: the locale's)")
            ->type_name("C");
    app.set_version_flag("--version", KESTRUNE_VERSION, "Print the version and exit");
    // The tool has no short options besides -h, so "-5" is a duration, not
    // an option: every argument CLI11 does not take is collected in order and
    // read as a positional below.
    app.allow_extras();

    std::vector<std::string> reversedArgs(args.rbegin(), args.rend());
    try {
        app.parse(reversedArgs);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
            return WrittenOrIoError(out, err, app.exit(error, out, err));
        return UsageError(err, error.what());
    }

    std::vector<std::string> positionals;
    bool afterOptionsEnd = false;
    for (const std::string& arg : app.remaining()) {
        if (!afterOptionsEnd && arg == "--") {
            afterOptionsEnd = true;
            continue;
        }
        if (!afterOptionsEnd && arg.size() > 2 && arg.starts_with("--"))
            return UsageError(err, "unknown option '" + arg + "'");
        positionals.push_back(arg);
    }

    char decimalSeparator = localeDecimalSeparator;
    if (separatorOption->count() > 0) {
        if (separatorText.size() != 1)
            return UsageError(err, "--decimal-separator '" + separatorText + "' is not a single character");
        decimalSeparator = separatorText[0];
    }

    if (batch)
        return RunBatchForm(positionals, in, out, err, decimalSeparator);
    return RunSingle(positionals, out, err, decimalSeparator);
}

}  // namespace cli

/*
 * Turns the argument vector into a filled CommandLineArguments by declaring each option to a CLI11
 * app and binding it to a field. Numeric texts first pass the validators declared at the top,
 * which rewrite or refuse them before CLI11 converts them. Help and parse errors both leave CLI11
 * as an exception; parse catches it, sends the text through ConsoleStream and, for errors, also to
 * the log. The caller gets back whether to stop and with which exit code.
 */
#include "CommandLineParser.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <sstream>
#include <string>

#include <CLI/CLI.hpp>

#include "Base/Const.h"
#include "Base/LoggingService.h"
#include "Base/Resources.h"
#include "ConsoleUi/ConsoleStream.h"

#include "ExitCodes.h"

namespace
{
    // The parser would read "010" as octal 8 and "0x10" as 16: a number on the command line is decimal, as a
    // person writes it, so only decimal digits (after a minus) pass, and leading zeros are dropped before the
    // parser converts. An empty value is left to the option's own check.
    CLI::Validator const DecimalNumber(
        [](std::string& text) {
            if (text.empty()) {
                return std::string();
            }
            // Just one minus is taken off, so "-5" leaves "5" and passes, while "--5" leaves "-5"
            // and is refused, as is "+5". A lone "-" leaves nothing, which the empty test catches
            // because all_of is true for an empty range.
            auto const digits = text.starts_with('-') ? text.substr(1) : text;
            if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                return "The value must be a whole number written in decimal digits: " + text;
            }
            // For "007" the first kept index is 2, which gives "7". For "000" find_first_not_of
            // returns npos, and the minimum with size - 1 keeps the last zero, so the result is
            // "0" rather than an empty text. The subtraction cannot wrap because digits is not
            // empty here.
            auto const firstKept = std::min(digits.find_first_not_of('0'), digits.size() - 1);
            // The minus is put back, so "-007" becomes "-7" and "-0" stays "-0", which NotNegative
            // then refuses for -t.
            text = (text.starts_with('-') ? "-" : "") + digits.substr(firstKept);
            return std::string();
        },
        "");

    // The parser's unsigned conversion would wrap a negative count around to a huge one. The empty name keeps
    // the help showing the plain UINT.
    CLI::Validator const NotNegative([](std::string& text) { return text.starts_with('-') ? "The value must not be negative: " + text : std::string(); }, "");

    // The parser would take an empty count as none given (a run without a limit) and clamp one that is too large.
    CLI::Validator const CountInRange(
        [](std::string& text) {
            if (text.empty()) {
                return std::string("The count of time steps must not be empty");
            }
            uint64_t count = 0;
            auto const end = text.data() + text.size();
            auto const isDecimal = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
            // Only the error code matters and the converted count is dropped: 18446744073709551615
            // passes, 18446744073709551616 is out of range. Text that is not purely digits is not
            // judged here.
            if (isDecimal && std::from_chars(text.data(), end, count).ec == std::errc::result_out_of_range) {
                return "The count of time steps must not be larger than " + std::to_string(std::numeric_limits<uint64_t>::max()) + ": " + text;
            }
            return std::string();
        },
        "");

    // The numbers come from the ExitCodes constants, so the help follows when a code changes; the
    // wording beside each has to be kept in step by hand.
    std::string getExitCodeText()
    {
        return "Exit codes: " + std::to_string(ExitCodes::Success)
            + " when the run ended as asked (all time steps of -t; without -t or with --mcp, Q, Ctrl+C, SIGTERM or SIGHUP) and the output file, if one "
              "was given, was written. "
            + std::to_string(ExitCodes::StoppedEarly)
            + " when Q, Ctrl+C, SIGTERM or SIGHUP stopped a run with -t before all its time steps; the output file was written with the time "
              "steps that ran. "
            + std::to_string(ExitCodes::StoppedForMemory)
            + " when a time step found not enough memory: the run stopped there (the message names the time step) and the output file was "
              "written with the world after the last whole time step. "
            + std::to_string(ExitCodes::OutputNotWrittenForMemory)
            + " when there was not enough memory to read or write the run's world for the output file, even after kivo gave back what it could "
              "spare: the output file was not written and the run's world is lost. "
            + std::to_string(ExitCodes::Failure)
            + " when the options are wrong, the run cannot start or the output file cannot be written for another reason. An output file that "
              "was there is kept whenever a new one is not written. "
              "Any of these signals stops the run at the next time step; one within a second of it is the same request, a later one ends "
              "kivo-cli at once by that signal (a shell shows 128 plus its number) and leaves the output file as it was.";
    }

    // Also in the log: a script that closed the console or sends it nowhere still finds why the program did not start.
    void reportFailure(std::string const& message)
    {
        // For a help request CLI11 writes nothing to its error stream, so the message is empty and
        // neither the log nor stderr gets a line.
        if (message.empty()) {
            return;
        }
        // The log entry loses its trailing newlines, while the console gets the message unchanged.
        // A message of newlines alone gives npos + 1, which is 0, and so an empty entry.
        LoggingService::get()->log(LogPriority::Important, message.substr(0, message.find_last_not_of('\n') + 1));
        ConsoleStream::error().draw(message);
    }

    std::string getDebugHelpText()
    {
        return "Enables debug mode: this bypasses CUDA graphs and synchronizes after every kernel, so the simulation runs slower than normal but "
               "each kernel can be measured and traced individually. Two files are written: '"
            + Resources::ProfileFilename.string() + "' holds the accumulated wall-clock time per kernel and '" + Resources::TraceFilename.string()
            + "' holds the last kernel calls, which locates a kernel that hangs or triggers a driver timeout as the entry that is still "
              "marked as running.";
    }
}

// The options hold references into `arguments`, so an option that is not given leaves the caller's
// value untouched. After a failed parse some fields may already be overwritten.
CommandLineParseResult CommandLineParser::parse(int argc, char const* const* argv, CommandLineArguments& arguments)
{
    CLI::App app{"Command-line interface for KIVO v" + Const::ProgramVersion, ""};

    app.add_option("-i", arguments.inputFile, "Specifies the name of the input file for the simulation to run.");
    app.add_option("-o", arguments.outputFile, "Specifies the name of the output file for the simulation.");
    auto timestepsOption = app.add_option(
        "-t",
        arguments.timesteps,
        "The number of time steps to be calculated. If it is not specified, the simulation runs until it is stopped with Q or Ctrl+C, which "
        "writes the output file as well.");
    // transform puts its validator at the front and check appends, so they run in the order
    // written and the first error ends the chain. "-5" passes DecimalNumber and fails NotNegative;
    // an empty value passes both and is refused by CountInRange.
    timestepsOption->transform(DecimalNumber)->check(NotNegative)->check(CountInRange);
    app.add_option("-u,--user", arguments.user, "The name of the user to log in to the kivo server with. Requires a password to be given via -p.");
    app.add_option("-p,--password", arguments.password, "The password of the user given via -u.");
    app.add_option(
        "--upload-name",
        arguments.uploadName,
        "Enables the periodic upload of the running simulation to the kivo server and specifies the base name under which it is uploaded. "
        "The final name is the base name followed by a consecutive number. The uploads are stored in the private workspace of the user "
        "given via -u and require --upload-interval to be given as well.");
    // Only the notation is checked: "015" is stored as 15, and "-5" passes and arrives as -5.
    app.add_option(
           "--upload-interval",
           arguments.uploadIntervalMinutes,
           "The number of minutes between two periodic uploads. Requires --upload-name to be given as well.")
        ->transform(DecimalNumber);
    auto mcpFlag = app.add_flag(
        "--mcp",
        arguments.mcp,
        "Starts an MCP server, through which AI agents on this computer control the simulation. It runs until it is stopped with Q or "
        "Ctrl+C. Without -i, it starts with an empty world, which is paused. Without -o, no output file is written.");
    // Leading zeros go before the range check, so "08080" is tested as 8080. capture_default_str
    // reads the field at this moment, so the help shows the port that the caller has set before
    // calling parse.
    app.add_option("--mcp-port", arguments.mcpPort, "The port of the MCP server.")
        ->needs(mcpFlag)
        ->transform(DecimalNumber)
        ->check(CLI::Range(1, 65535))
        ->capture_default_str();
    app.add_flag("-d,--debug", arguments.debug, getDebugHelpText());
    app.add_flag(
        "--plain",
        arguments.plain,
        "Disables colors, the banner and the live status panel and prints plain lines instead. This is switched on automatically when the "
        "output is redirected. Together with -t the time steps are then calculated in a single run, which makes this the most accurate "
        "mode for measuring the TPS.");
    app.add_flag(
        "--no-count-as-active",
        arguments.noCountAsActive,
        "Excludes this run from the number of active simulators shown in the browser of the graphical program. Otherwise it reports to the "
        "kivo server every 5 minutes, also without a login, unless 'Count me as active' is disabled in the network settings of the "
        "graphical program.");
    // Giving both is a parse error, whichever comes first on the command line.
    mcpFlag->excludes(timestepsOption);
    app.footer(getExitCodeText());

    try {
        app.parse(argc, argv);
    } catch (CLI::ParseError const& error) {
        // CLI11 would print to the standard streams itself; the two string streams catch its text
        // so that it goes out through ConsoleStream and the log instead.
        std::ostringstream help;
        std::ostringstream failure;
        auto exitCode = app.exit(error, help, failure);
        ConsoleStream::out().draw(help.str());
        reportFailure(failure.str());
        // A help request also counts as failed, with exit code Success, because the caller must
        // end instead of starting a run. CLI11's own codes, such as 105 for a validation error,
        // are all folded into Failure.
        return {.failed = true, .exitCode = exitCode == 0 ? ExitCodes::Success : ExitCodes::Failure};
    }
    return {.failed = false, .exitCode = ExitCodes::Success};
}

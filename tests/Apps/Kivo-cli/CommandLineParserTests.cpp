/*
 * Checks how the command line of kivo-cli becomes field values, exit codes and console text. The
 * tests hand their options to parse(), which builds an argv, runs the parser while standard output
 * and standard error are captured, and returns verdict, fields and both texts together. Accepted
 * input is judged by its fields, refused input by its message and exit code. A call begins with
 * fresh CommandLineArguments, so no case depends on the one before it.
 */
#include <gtest/gtest.h>

#include "Apps/Kivo-cli/CommandLineParser.h"
#include "ConsoleUi/ConsoleTestSupport.h"

namespace
{
    struct ParseOutcome
    {
        // The flag "failed" is also set after a request for help, so the exit code has to tell
        // help (0) from a refusal (1).
        CommandLineParseResult result;
        // Begins with the defaults of CommandLineArguments, so an option that was not given shows
        // its default here.
        CommandLineArguments arguments;
        std::string output;
        std::string errors;
    };

    ParseOutcome parse(std::vector<std::string> const& options)
    {
        // The first entry is the program's own name by convention, so {"-t", "5"} gives an
        // argument count of 3.
        std::vector<char const*> argv{"kivo-cli"};
        for (auto const& option : options) {
            // These pointers refer to the strings in options, which the caller keeps alive until
            // the parser has returned.
            argv.emplace_back(option.c_str());
        }
        // Both captures have to be in place before the parser runs. They are separate so that a
        // test can tell on which stream a text came.
        StreamCapture output(std::cout);
        StreamCapture errors(std::cerr);
        ParseOutcome outcome;
        outcome.result = CommandLineParser::parse(static_cast<int>(argv.size()), argv.data(), outcome.arguments);
        outcome.output = output.take();
        outcome.errors = errors.take();
        return outcome;
    }

    // Builds the label of a case for failure messages. The space after each option also separates
    // the label from what is streamed behind it; an empty list gives an empty label.
    std::string join(std::vector<std::string> const& options)
    {
        std::string result;
        for (auto const& option : options) {
            result += option + " ";
        }
        return result;
    }
}

TEST(CommandLineParserTests, noArgumentsKeepTheDefaults)
{
    auto outcome = parse({});
    EXPECT_FALSE(outcome.result.failed);
    // This ties the parsed port to the struct's default, and the next line fixes the number of
    // that default, so changing the default alone is noticed.
    EXPECT_EQ(CommandLineArguments{}.mcpPort, outcome.arguments.mcpPort);
    EXPECT_EQ(8765, outcome.arguments.mcpPort);
    EXPECT_EQ("", outcome.arguments.inputFile);
    // An empty optional means "not given" and differs from an explicit 0, which acceptedEdgeValues
    // expects to arrive as 0.
    EXPECT_EQ(std::nullopt, outcome.arguments.timesteps);
    EXPECT_EQ(std::nullopt, outcome.arguments.uploadIntervalMinutes);
    EXPECT_FALSE(outcome.arguments.mcp);
    EXPECT_FALSE(outcome.arguments.debug);
    EXPECT_FALSE(outcome.arguments.plain);
    EXPECT_FALSE(outcome.arguments.noCountAsActive);
    // Joining both texts lets one comparison fail if either stream received anything.
    EXPECT_EQ("", outcome.output + outcome.errors);
}

TEST(CommandLineParserTests, everyOptionIsWrittenIntoItsField)
{
    // The count of time steps is 2^64 - 1, the largest uint64_t; reading it through a signed
    // 64-bit or a double value could not keep it exactly.
    auto outcome = parse(
        {"-i",
         "in.sim",
         "-o",
         "out.sim",
         "-t",
         "18446744073709551615",
         "--user",
         "ann",
         "--password",
         "secret",
         "--upload-name",
         "run",
         "--upload-interval",
         "15",
         "--debug",
         "--plain",
         "--no-count-as-active"});
    ASSERT_FALSE(outcome.result.failed) << outcome.errors;
    auto const& arguments = outcome.arguments;
    EXPECT_EQ("in.sim", arguments.inputFile);
    EXPECT_EQ("out.sim", arguments.outputFile);
    EXPECT_EQ(std::optional<uint64_t>(18446744073709551615ull), arguments.timesteps);
    EXPECT_EQ("ann", arguments.user);
    EXPECT_EQ("secret", arguments.password);
    EXPECT_EQ("run", arguments.uploadName);
    EXPECT_EQ(std::optional<int32_t>(15), arguments.uploadIntervalMinutes);
    EXPECT_TRUE(arguments.debug);
    EXPECT_TRUE(arguments.plain);
    EXPECT_TRUE(arguments.noCountAsActive);

    // The MCP options need a second run, because -t and --mcp exclude each other. It covers the
    // short names of user, password and debug as well.
    auto shortNames = parse({"-u", "bob", "-p", "pw", "-d", "--mcp", "--mcp-port", "9000"});
    ASSERT_FALSE(shortNames.result.failed) << shortNames.errors;
    EXPECT_EQ("bob", shortNames.arguments.user);
    EXPECT_EQ("pw", shortNames.arguments.password);
    EXPECT_TRUE(shortNames.arguments.debug);
    EXPECT_TRUE(shortNames.arguments.mcp);
    EXPECT_EQ(9000, shortNames.arguments.mcpPort);
}

TEST(CommandLineParserTests, acceptedEdgeValues)
{
    struct AcceptedCase
    {
        std::vector<std::string> options;
        // Looks just at the field that the case is about; the other fields are not compared.
        std::function<void(CommandLineArguments const&)> check;
    };
    // Ports 1 and 65535 are the ends of the accepted range; their neighbours 0 and 65536 are among
    // the rejected cases below. An interval of 0 or -5 passes the parser and reaches the field as
    // it is.
    std::vector<AcceptedCase> const cases{
        {{"-t", "0"}, [](auto const& arguments) { EXPECT_EQ(std::optional<uint64_t>(0), arguments.timesteps); }},
        {{"--upload-interval", "0"}, [](auto const& arguments) { EXPECT_EQ(std::optional<int32_t>(0), arguments.uploadIntervalMinutes); }},
        {{"--upload-interval", "-5"}, [](auto const& arguments) { EXPECT_EQ(std::optional<int32_t>(-5), arguments.uploadIntervalMinutes); }},
        {{"--mcp", "--mcp-port", "1"}, [](auto const& arguments) { EXPECT_EQ(1, arguments.mcpPort); }},
        {{"--mcp", "--mcp-port", "65535"}, [](auto const& arguments) { EXPECT_EQ(65535, arguments.mcpPort); }},
        {{"--mcp"}, [](auto const& arguments) { EXPECT_EQ(8765, arguments.mcpPort); }},
        {{"--mcp", "-i", "world.sim", "-o", "out.sim"}, [](auto const& arguments) { EXPECT_EQ("world.sim", arguments.inputFile); }},
    };
    for (auto const& [options, check] : cases) {
        auto outcome = parse(options);
        // Ends the whole test at the first refused case, since the fields of a failed parse say
        // nothing about the check.
        ASSERT_FALSE(outcome.result.failed) << join(options) << outcome.errors;
        check(outcome.arguments);
    }
}

TEST(CommandLineParserTests, parseErrorsAreReportedOnStderrWithExitCode1)
{
    struct RejectedCase
    {
        std::vector<std::string> options;
        // A fragment of the expected message. For a bad value it is the option's name, so the
        // wording around it may change without breaking the case.
        std::string messagePart;
    };
    // The exclusion of -t and --mcp is listed in both orders, so it must not depend on which comes
    // first. The interval 2147483648 is 2^31, one more than an int32_t holds. "-i" stands without
    // its value, and "world.sim" without an option.
    for (auto const& [options, messagePart] : std::vector<RejectedCase>{
             {{"-t", "5", "--mcp"}, "excludes"},
             {{"--mcp", "-t", "5"}, "excludes"},
             {{"--mcp-port", "9000"}, "requires --mcp"},
             {{"--mcp", "--mcp-port", "0"}, "--mcp-port"},
             {{"--mcp", "--mcp-port", "65536"}, "--mcp-port"},
             {{"--mcp", "--mcp-port", "port"}, "--mcp-port"},
             {{"-t", "-5"}, "-t"},
             {{"-t", "many"}, "-t"},
             {{"--upload-interval", "2147483648"}, "--upload-interval"},
             {{"-i"}, "-i"},
             {{"--unknown"}, "--unknown"},
             {{"world.sim"}, "world.sim"},
         }) {
        auto outcome = parse(options);
        EXPECT_TRUE(outcome.result.failed) << join(options);
        EXPECT_EQ(1, outcome.result.exitCode) << join(options);
        EXPECT_NE(std::string::npos, outcome.errors.find(messagePart)) << join(options) << "gave: " << outcome.errors;
        // Standard output has to stay empty, so that whoever reads it does not take an error for a
        // result.
        EXPECT_EQ("", outcome.output) << join(options);
    }
}

TEST(CommandLineParserTests, helpGoesToStdoutWithExitCode0)
{
    for (auto const& helpFlag : {"-h", "--help"}) {
        auto outcome = parse({helpFlag});
        // Help counts as failed because the program must not go on to a run; the exit code 0 marks
        // it as no error.
        EXPECT_TRUE(outcome.result.failed);
        EXPECT_EQ(0, outcome.result.exitCode);
        EXPECT_EQ("", outcome.errors);
        auto const& help = outcome.output;
        // Contains the version, so this text has to change together with the program's version.
        EXPECT_NE(std::string::npos, help.find("Command-line interface for KIVO v5.0.0-beta.10"));
        EXPECT_NE(std::string::npos, help.find("Print this help message and exit"));
        EXPECT_NE(std::string::npos, help.find("8765"));
        EXPECT_NE(std::string::npos, help.find("-t UINT"));
        EXPECT_NE(std::string::npos, help.find("--mcp-port INT"));
        // The phrase is searched in one piece, so a line break put inside it by wrapping the help
        // text would fail the check.
        EXPECT_NE(std::string::npos, help.find("'profile.txt' holds the accumulated wall-clock time per kernel and 'trace.txt' holds"));

        // Collects where the options start in the help text; ascending positions prove that they
        // are listed in the order given here.
        std::vector<size_t> positions;
        for (auto const& option :
             {"-h,--help",
              "-i TEXT",
              "-o TEXT",
              "-t UINT",
              "-u,--user",
              "-p,--password",
              "--upload-name",
              "--upload-interval",
              "--mcp ",
              "--mcp-port",
              "-d,--debug",
              "--plain",
              "--no-count-as-active"}) {
            // The line break and two blanks tie the match to the start of an option's line, so a
            // mention inside a description does not count. The blank after "--mcp " in the list
            // keeps that entry from matching "--mcp-port".
            positions.emplace_back(help.find(std::string("\n  ") + option));
            EXPECT_NE(std::string::npos, positions.back()) << option;
        }
        EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << help;
    }
}

// A number is read as a person writes it, in decimal: "010" is ten, not octal eight, and "0x10" is refused instead of
// read as sixteen. Refused values are named with their option.
TEST(CommandLineParserTests, numbersAreDecimalAndAnyOtherFormIsRefused)
{
    struct AcceptedCase
    {
        std::vector<std::string> options;
        std::optional<uint64_t> timesteps;
        std::optional<int32_t> uploadIntervalMinutes;
        // Not optional, unlike the two fields above: without --mcp-port the default 8765 is
        // expected.
        int32_t mcpPort;
    };
    // Leading zeros change neither the value nor the range: "00018446744073709551615" has 23
    // digits and is still the largest uint64_t. "08" is no octal number at all, and "-010" must
    // give -10, not -8.
    for (auto const& [options, timesteps, uploadIntervalMinutes, mcpPort] : std::vector<AcceptedCase>{
             {{"-t", "010"}, 10, std::nullopt, 8765},
             {{"-t", "000"}, 0, std::nullopt, 8765},
             {{"-t", "00018446744073709551615"}, 18446744073709551615ull, std::nullopt, 8765},
             {{"--upload-interval", "08"}, std::nullopt, 8, 8765},
             {{"--upload-interval", "-010"}, std::nullopt, -10, 8765},
             {{"--mcp", "--mcp-port", "08080"}, std::nullopt, std::nullopt, 8080},
         }) {
        auto outcome = parse(options);
        ASSERT_FALSE(outcome.result.failed) << join(options) << outcome.errors;
        // All three fields are compared in each case, which also shows that an option left the
        // other two alone.
        EXPECT_EQ(timesteps, outcome.arguments.timesteps) << join(options);
        EXPECT_EQ(uploadIntervalMinutes, outcome.arguments.uploadIntervalMinutes) << join(options);
        EXPECT_EQ(mcpPort, outcome.arguments.mcpPort) << join(options);
    }

    struct RefusedCase
    {
        std::vector<std::string> options;
        // Ends with the value exactly as typed, blanks included, so for " 5" two blanks follow the
        // colon.
        std::string message;
    };
    // "-5" is well formed and merely below the range, so it has a message of its own, while "-0x5"
    // already fails on its form.
    for (auto const& [options, message] : std::vector<RefusedCase>{
             {{"-t", "0x10"}, "-t: The value must be a whole number written in decimal digits: 0x10"},
             {{"-t", "1e3"}, "-t: The value must be a whole number written in decimal digits: 1e3"},
             {{"-t", "+5"}, "-t: The value must be a whole number written in decimal digits: +5"},
             {{"-t", "5abc"}, "-t: The value must be a whole number written in decimal digits: 5abc"},
             {{"-t", "5.0"}, "-t: The value must be a whole number written in decimal digits: 5.0"},
             {{"-t", " 5"}, "-t: The value must be a whole number written in decimal digits:  5"},
             {{"-t", "5 "}, "-t: The value must be a whole number written in decimal digits: 5 "},
             {{"-t", "-5"}, "-t: The value must not be negative: -5"},
             {{"-t", "-0x5"}, "-t: The value must be a whole number written in decimal digits: -0x5"},
             {{"--upload-interval", "0x10"}, "--upload-interval: The value must be a whole number written in decimal digits: 0x10"},
             {{"--mcp", "--mcp-port", "0x1F90"}, "--mcp-port: The value must be a whole number written in decimal digits: 0x1F90"},
         }) {
        auto outcome = parse(options);
        EXPECT_TRUE(outcome.result.failed) << join(options);
        EXPECT_EQ(1, outcome.result.exitCode) << join(options);
        EXPECT_NE(std::string::npos, outcome.errors.find(message)) << join(options) << "gave: " << outcome.errors;
    }
}

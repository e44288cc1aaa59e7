/*
 * Checks the shipped Markdown manual by setting its wording against the answers of a running
 * kivo-cli. Each test owns one McpProgram, which spawns the program, waits until it answers and
 * ends it when the test leaves its scope, so no world or parameter carries over from test to test.
 * Tool calls go through post(), which wraps them in JSON-RPC; call(), callRefused() and callJson()
 * unwrap the reply. The tests read a chapter first, then query or change the world, build the
 * sentence the manual should contain from the live value and search for it. Free helper functions
 * cut out links, headings and recipe blocks and format numbers in the manual's style.
 */
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/json.hpp>
#include <gtest/gtest.h>
#include <httplib.h>

#include "Base/StringHelper.h"
#include "DistinctGenomes.h"
#include "Network/McpServer.h"
#include "Persister/Interface/SerializerService.h"

// The manual shipped beside kivo-cli must stay true: every chapter of its table of contents is readable through
// read_documentation, every link between chapters leads to a chapter and a heading, the recipe of
// "how-life-works.md" gives a world in which creatures multiply and evolve, and what it says of the tools, the
// parameters and the demo world can be checked against them. All talk to a real kivo-cli over HTTP, started
// in an empty working folder, so the manual is found beside the program.
namespace
{
    namespace fs = std::filesystem;

    // Binding with port 0, left so by the zeroed address, makes the kernel pick an unused port,
    // and getsockname() then reads which one it was. The socket is closed before the return so
    // that kivo-cli can bind the same port.
    int findFreeLoopbackPort()
    {
        auto socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
            || getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("no free loopback port");
        }
        close(socket);
        // The kernel reports the port in network byte order, while the command line and httplib
        // take it in host order.
        return ntohs(address.sin_port);
    }

    // kivo-cli serving MCP in a fresh working folder, on one GPU thread with a fixed seed; Ctrl+C ends it.
    class McpProgram
    {
    public:
        // Returns only once the program has answered a ping, so a test can call tools right after
        // constructing it. A failure on the way throws std::runtime_error, which ends the test
        // before its first call.
        McpProgram()
            : _port(findFreeLoopbackPort())
        {
            // mkdtemp() replaces the six X in place, so it needs a writable string of its own;
            // afterwards the pattern holds the real folder name.
            std::string pattern = (fs::temp_directory_path() / "kivo-manual-test-XXXXXX").string();
            if (!mkdtemp(pattern.data())) {
                throw std::runtime_error("mkdtemp failed");
            }
            _folder = pattern;

            std::vector<std::string> arguments{KIVO_CLI_PATH, "--plain", "--no-count-as-active", "--mcp", "--mcp-port", std::to_string(_port)};
            // posix_spawn() takes arrays of plain char pointers that end with a null pointer. The
            // pointers lead into the strings of the vector above, so they are collected only after
            // that vector is complete: a later push_back could move the strings and leave the
            // pointers dangling.
            std::vector<char*> argv;
            for (auto& argument : arguments) {
                argv.push_back(argument.data());
            }
            argv.push_back(nullptr);
            // This list is the child's whole environment, as nothing is inherited from the test
            // process. Settings and home both lie in the temporary folder, so the user's own
            // settings are neither read nor changed. A variable that kivo-cli comes to need must
            // be added here.
            std::vector<std::string> environment{
                "KIVO_GPU_THREADS=1", "KIVO_RANDOM_SEED=11", "KIVO_SETTINGS_DIR=" + _folder.string(), "HOME=" + _folder.string()};
            std::vector<char*> envp;
            for (auto& entry : environment) {
                envp.push_back(entry.data());
            }
            envp.push_back(nullptr);

            // The actions run in the child in the order they are added. The change of folder must
            // come before "output.txt" is opened, as that name is relative, and standard error can
            // be joined to standard output only once the latter leads to the file.
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addchdir_np(&actions, _folder.c_str());
            // Reading from /dev/null gives end of file at once, so the child cannot wait for input
            // or take it from the terminal of the test run.
            posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "output.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
            // The change of folder takes place before the program is executed, so KIVO_CLI_PATH
            // has to be absolute; a relative path would be looked up in the temporary folder. The
            // result is an error number, with 0 for success, and errno is not used.
            auto spawned = posix_spawn(&_pid, KIVO_CLI_PATH, &actions, nullptr, argv.data(), envp.data());
            posix_spawn_file_actions_destroy(&actions);
            if (spawned != 0) {
                throw std::runtime_error("kivo-cli could not be started");
            }
            waitUntilServing();
        }

        // Runs only for a fully constructed object, so _pid is a started child here. That matters
        // because kill() with -1 would signal every process the user may signal.
        ~McpProgram()
        {
            kill(_pid, SIGINT);
            int status = 0;
            // Waiting reaps the child and makes sure it has stopped writing before its folder is
            // removed. There is no time limit, so a program that ignores SIGINT would hold up the
            // test here.
            waitpid(_pid, &status, 0);
            // The overload with an error code reports a failed removal instead of throwing, as an
            // exception leaving a destructor would end the whole test run.
            std::error_code error;
            fs::remove_all(_folder, error);
        }

        // The text of the tool's answer; a tool error fails the test with its text.
        std::string call(std::string const& tool, boost::json::object const& arguments = {})
        {
            // Both kinds of failure are non-fatal: without any answer post() has already recorded
            // one and the text is empty, while a tool error still hands its text to the caller.
            // The test goes on in either case.
            auto result = post(tool, arguments);
            if (!result) {
                return {};
            }
            auto text = std::string(result->at("content").at(0).at("text").as_string());
            EXPECT_FALSE(result->at("isError").as_bool()) << tool << ": " << text;
            return text;
        }

        // The text of the tool's refusal; an answer that is no refusal fails the test.
        std::string callRefused(std::string const& tool, boost::json::object const& arguments)
        {
            // The mirror of call(): the same reply, but here isError has to be true. Callers still
            // compare the text, as a refusal for some other reason would pass this check too.
            auto result = post(tool, arguments);
            if (!result) {
                return {};
            }
            EXPECT_TRUE(result->at("isError").as_bool()) << tool << " was not refused";
            return std::string(result->at("content").at(0).at("text").as_string());
        }

        // For tools whose text is itself JSON. An empty text becomes a null value, on which the
        // callers' at() throws, so a test stops there instead of comparing against missing data. A
        // tool error with a text that is not JSON makes parse() throw.
        boost::json::value callJson(std::string const& tool, boost::json::object const& arguments = {})
        {
            auto text = call(tool, arguments);
            return text.empty() ? boost::json::value() : boost::json::parse(text);
        }

        // The world as the program saves it.
        ContentDesc readWorld()
        {
            // Every call writes the same file in the program's folder, hence the overwrite flag.
            // The content is returned by value and stays usable after the file and the folder are
            // gone.
            auto path = (_folder / "world.sim").string();
            call("save_simulation", {{"file_path", path}, {"overwrite", true}});
            SimulationDesc result;
            EXPECT_TRUE(SerializerService::get().deserializeSimulationFromFile(result, path)) << SerializerService::getLastErrorMessage();
            return result._content;
        }

    private:
        // The result of the tool call; none (and a failed test) when kivo-cli does not answer.
        std::optional<boost::json::object> post(std::string const& tool, boost::json::object const& arguments)
        {
            // Ids start at 1 through the pre-increment; 0 is used by the ping in
            // waitUntilServing(). Each call opens a client of its own, so no connection state
            // passes from one call to the next.
            boost::json::object request{
                {"jsonrpc", "2.0"}, {"id", ++_requestId}, {"method", "tools/call"}, {"params", {{"name", tool}, {"arguments", arguments}}}};
            httplib::Client client("127.0.0.1", _port);
            // The reply to a call such as step_forward with 1000 steps may take long on a single
            // GPU thread, so up to 300 seconds without data are accepted before the call counts as
            // unanswered.
            client.set_read_timeout(std::chrono::seconds(300));
            auto reply = client.Post("/mcp", boost::json::serialize(request), "application/json");
            if (!reply || reply->status != 200) {
                ADD_FAILURE() << tool << ": no answer from kivo-cli";
                return std::nullopt;
            }
            // A tool's refusal still arrives as a result, with isError set. A JSON-RPC error has
            // no "result" member, so at() throws for it and the test fails with that exception.
            return boost::json::parse(reply->body).at("result").as_object();
        }

        // While the program is still starting, the connection is refused and the reply is empty,
        // so the ping is repeated every 100 ms. After 60 seconds it gives up by throwing; the
        // steady clock keeps that limit right when the system time is changed.
        void waitUntilServing()
        {
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (std::chrono::steady_clock::now() < deadline) {
                httplib::Client client("127.0.0.1", _port);
                auto reply = client.Post("/mcp", R"({"jsonrpc":"2.0","id":0,"method":"ping"})", "application/json");
                if (reply && reply->status == 200) {
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            throw std::runtime_error("kivo-cli did not start serving MCP");
        }

        // Chosen before the start and passed on the command line, so both sides know it without
        // the program having to report it.
        int _port;
        // Working folder, settings folder and home of the child at once; it also takes its output
        // and the worlds saved by readWorld(). The destructor deletes it with everything inside.
        fs::path _folder;
        pid_t _pid = -1;
        int _requestId = 0;
    };

    // Anchors as Markdown renderers derive them from headings: lower case, blanks to hyphens, punctuation dropped.
    std::set<std::string> getHeadingAnchors(std::string const& markdown)
    {
        // For example "## Cell type: Attacker" becomes "cell-type-attacker": the colon vanishes
        // and each blank gives one hyphen, so "A & B" becomes "a--b" with two. Equal headings
        // share one entry, without the numbered suffixes some renderers add.
        std::set<std::string> result;
        std::istringstream lines(markdown);
        std::string line;
        while (std::getline(lines, line)) {
            if (!line.starts_with("#")) {
                continue;
            }
            // A line of hashes needs some text after them: on hashes alone, or with only blanks
            // behind them, the search finds nothing and substr() throws std::out_of_range.
            auto heading = line.substr(line.find_first_not_of('#'));
            std::string anchor;
            for (auto character : heading.substr(heading.find_first_not_of(' '))) {
                // The cast to unsigned char is required, as std::isalnum and std::tolower are
                // undefined for negative values, which the bytes of UTF-8 characters have where
                // char is signed.
                if (std::isalnum(static_cast<unsigned char>(character)) || character == '-' || character == '_') {
                    anchor += static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
                } else if (character == ' ') {
                    anchor += '-';
                }
            }
            result.insert(anchor);
        }
        return result;
    }

    std::vector<std::string> getLinkTargets(std::string const& markdown)
    {
        std::vector<std::string> result;
        // Matches the "](target)" part of a Markdown link and captures the target. Since the
        // target may hold neither blanks nor a closing bracket, a link with a title behind its
        // address is not found.
        std::regex const link(R"(\]\(([^)\s]+)\))");
        for (auto it = std::sregex_iterator(markdown.begin(), markdown.end(), link); it != std::sregex_iterator(); ++it) {
            result.emplace_back((*it)[1].str());
        }
        return result;
    }

    // The JSON blocks of the recipe, in the order of its steps: indented code inside the recipe's list.
    std::vector<boost::json::object> getRecipeBlocks(std::string const& chapter)
    {
        // If the heading is renamed, find() gives npos and substr() throws, so the test fails here
        // and does not search the whole chapter for indented lines.
        auto recipe = chapter.substr(chapter.find("## A recipe for a thriving world"));
        std::vector<boost::json::object> result;
        std::string block;
        std::istringstream lines(recipe);
        std::string line;
        while (std::getline(lines, line)) {
            // Eight blanks mark a line of a JSON block, and the first line with fewer closes and
            // parses it. A block must therefore have no empty line inside, which would cut it in
            // two and make parse() throw, and it needs a less indented line after it, as the end
            // of the text does not close one.
            if (line.starts_with("        ")) {
                block += line + "\n";
            } else if (!block.empty()) {
                result.emplace_back(boost::json::parse(block).as_object());
                block.clear();
            }
        }
        return result;
    }

    // The base counts as a location, so a world without layers and sources gives 1.
    int countLocations(McpProgram& program)
    {
        return static_cast<int>(program.callJson("list_locations").at("locations").as_array().size());
    }

    // Over all lineages the statistics list; they are taken at the end of each time step.
    int countCreatures(McpProgram& program)
    {
        int result = 0;
        // Kept in a variable because the loop below refers into it; iterating over the temporary
        // directly could leave the reference dangling. With more than 100 lineages the sum is a
        // lower bound, which is enough for the "at least" check that uses it.
        auto const statistics = program.callJson("get_statistics", {{"max_lineages", 100}});
        for (auto const& lineage : statistics.at("largest_lineages").as_array()) {
            result += lineage.at("creatures").to_number<int>();
        }
        return result;
    }

    // Chapter text with every run of blanks and line breaks as one blank, as a statement may wrap anywhere.
    std::string flatten(std::string const& text)
    {
        // Statements searched in flattened text must themselves have single blanks only, or they
        // can never match.
        return std::regex_replace(text, std::regex("\\s+"), " ");
    }

    // A number as the manual writes it: thousands separated by commas, fractions without trailing zeros.
    std::string formatAsInManual(double number)
    {
        // 30000 becomes "30,000", whereas 999 and 0.25 go through the stream unchanged. The stream
        // keeps six significant digits: this hides float noise, so 0.30000001 prints as "0.3", but
        // it would turn 1000000 into "1e+06", which is why large whole numbers take this branch.
        // The cast expects them to be positive.
        if (number == std::trunc(number) && std::abs(number) >= 1000) {
            return StringHelper::formatInteger(static_cast<uint64_t>(number), ',');
        }
        std::ostringstream stream;
        stream << number;
        return stream.str();
    }

    // A parameter value as the manual gives it; one value per colour or a colour matrix counts when all are equal.
    std::string formatAsInManual(boost::json::value const& value)
    {
        // Works from the inside out through recursion: in [[1,1],[1,1]] each row collapses to "1",
        // then the rows collapse to "1" as well. With unequal elements, as in [1,0], the JSON text
        // is returned, which then shows up in the failure message of the caller.
        if (value.is_array()) {
            auto const& elements = value.as_array();
            std::set<std::string> distinct;
            for (auto const& element : elements) {
                distinct.insert(formatAsInManual(element));
            }
            return distinct.size() == 1 ? *distinct.begin() : boost::json::serialize(value);
        }
        if (value.is_bool()) {
            return value.as_bool() ? "on" : "off";
        }
        if (value.is_string()) {
            return std::string(value.as_string());
        }
        // The double selects the other overload, so this is the end of the recursion and no call
        // to itself.
        return formatAsInManual(value.to_number<double>());
    }
}

TEST(ManualTests, everyChapterOfTheContentsIsReadableAndEveryLinkLeadsToAChapterAndAHeading)
{
    McpProgram program;
    auto const contents = program.callJson("read_documentation");

    // All chapters are read before any link is followed, because a link may lead to a chapter that
    // comes later in the contents.
    std::map<std::string, std::string> chapters;
    for (auto const& entry : contents.at("chapters").as_array()) {
        auto name = std::string(entry.at("chapter").as_string());
        chapters[name] = program.call("read_documentation", {{"chapter", name}});
        EXPECT_FALSE(chapters[name].empty()) << name;
    }
    for (auto const& expected : {"how-life-works.md", "cell-types.md", "genomes.md", "neural-networks.md", "energy.md", "simulation-parameters.md"}) {
        EXPECT_TRUE(chapters.contains(expected)) << expected << " is missing from the contents";
    }

    for (auto const& [name, text] : chapters) {
        for (auto const& target : getLinkTargets(text)) {
            // For "energy.md#backflow" the file is "energy.md" and the anchor "backflow"; without
            // a hash, find() gives npos and the whole target is the file. A link inside its own
            // chapter must name the file too, since "#backflow" alone gives an empty file name and
            // fails, as would a web address.
            auto file = target.substr(0, target.find('#'));
            auto linked = chapters.find(file);
            if (linked == chapters.end()) {
                ADD_FAILURE() << name << " links to '" << target << "', which is no chapter";
                continue;
            }
            if (target.find('#') != std::string::npos) {
                auto anchor = target.substr(target.find('#') + 1);
                EXPECT_TRUE(getHeadingAnchors(linked->second).contains(anchor)) << name << " links to '" << target << "', which names no heading";
            }
        }
    }
}

// The recipe starts from the default parameters also after another world: here the demo world, whose pool,
// maximum age and radiation source create_simulation would otherwise keep.
TEST(ManualTests, recipeOfHowLifeWorksMakesCreaturesMultiplyAndEvolveAfterTheDemoWorld)
{
    constexpr int WorldSize = 256;
    constexpr int NumSeeds = 4;
    constexpr int NumTimesteps = 1000;

    McpProgram program;
    auto blocks = getRecipeBlocks(program.call("read_documentation", {{"chapter", "how-life-works.md"}}));
    // Fatal, since the blocks are used by index below: 0 before the source exists, 1 after it was
    // added and 2 as the genome of each seed.
    ASSERT_EQ(3, blocks.size()) << "the recipe should show the base parameters, the source's parameters and the genome";

    program.call("load_simulation", {{"file_path", KIVO_DEMO_WORLD}});
    ASSERT_GT(countLocations(program), 1) << "the demo world should bring a radiation source";
    // Location 0, the base, stays. Deleting number 1 again and again relies on the remaining
    // locations moving down to fill the gap.
    while (countLocations(program) > 1) {
        program.call("delete_location", {{"location", 1}});
    }
    program.call("create_simulation", {{"width", WorldSize}, {"height", WorldSize}});
    // The order follows the recipe: the base parameters first, then the source, then the source's
    // own parameters, which need its location to exist. The two locations expected afterwards are
    // the base and this one source, which also shows that none came over from the demo world.
    program.call("set_parameters", blocks[0]);
    program.call("add_radiation_source");
    program.call("set_parameters", blocks[1]);
    EXPECT_EQ(2, countLocations(program));
    // The seeds stand at one and three quarters of each side, 64 and 192 of 256, so neighbours are
    // 128 apart.
    for (auto [x, y] : {std::pair{64, 64}, {192, 64}, {64, 192}, {192, 192}}) {
        program.call("create_seed", {{"x", x}, {"y", y}, {"free_energy", true}, {"genome", blocks[2]}});
    }
    // Each seed starts a lineage of its own; one may already have built its first offspring in this step.
    program.call("step_forward", {{"count", 1}});
    // The step comes first because the statistics are taken at the end of a time step; before it
    // they would not yet count the seeds.
    ASSERT_EQ(NumSeeds, program.callJson("get_statistics").at("lineages").to_number<int>());

    program.call("step_forward", {{"count", NumTimesteps}});
    // With four seeds this asks for at least 12 creatures, so survival of the seeds alone does not
    // pass.
    EXPECT_GE(countCreatures(program), 3 * NumSeeds);

    auto const grown = program.readWorld();
    EXPECT_GE(DistinctGenomes::getMaxGeneration(grown), 2);
    // All seeds were given the same genome, so a second distinct one among the creatures must have
    // arisen during the run.
    EXPECT_GE(DistinctGenomes::ofCreatures(grown).size(), 2) << "distinct genomes among " << grown._creatures.size() << " creatures";
}

TEST(ManualTests, activationCodesAreKeptOrRefusedAsTheNeuralNetworkChapterSays)
{
    McpProgram program;
    auto chapter = program.call("read_documentation", {{"chapter", "neural-networks.md"}});
    // Used twice: the chapter has to quote this text in brackets and quotation marks, and the
    // program has to answer with it below. Changing the wording in only one of the two places
    // fails the test.
    auto const refusal = std::string("must be an integer between 0 and 5");
    EXPECT_NE(std::string::npos, chapter.find("(\"" + refusal + "\")")) << "the chapter quotes the refusal";

    // Only the first of the twelve codes varies; the others stay at 2, so what is read back at
    // index 0 depends on the given code alone.
    auto genomeWithCode = [](int code) {
        boost::json::array codes(12, boost::json::value(2));
        codes[0] = code;
        // Boost.JSON turns a braced list into an object when all its elements are pairs led by a
        // string, and into an array otherwise. The extra braces around the single gene and the
        // single node make them arrays of one element; dropping a pair changes the structure
        // without a compile error.
        return boost::json::object{
            {"genes", {{{"nodes", {{{"cellType", {{"base", boost::json::object()}}}, {"neuralNetwork", {{"activationFunctions", codes}}}}}}}}}};
    };
    struct Case
    {
        int code;
        int stored;
    };
    // 4 and 5 come back as given, while 6 and 255 are accepted and come back as 5. The loop
    // further down covers -1 and 256, which must be refused.
    for (auto [code, stored] : {Case{4, 4}, Case{5, 5}, Case{6, 5}, Case{255, 5}}) {
        // A fresh world for each case, so that the new seed at (25, 25) does not meet the one of
        // the case before.
        program.call("create_simulation", {{"width", 50}, {"height", 50}});
        auto created = program.call("create_seed", {{"x", 25}, {"y", 25}, {"genome", genomeWithCode(code)}});
        // The match holds iterators into the searched text, so the answer has to be a named string
        // that outlives it.
        std::smatch id;
        ASSERT_TRUE(std::regex_search(created, id, std::regex("id (\\d+)"))) << created;
        auto genome = program.callJson("get_genome", {{"object_id", std::stoll(id[1].str())}});
        auto const& node = genome.at("genes").at(0).at("nodes").at(0);
        EXPECT_EQ(stored, node.at("neuralNetwork").at("activationFunctions").at(0).to_number<int>()) << "code " << code;
    }
    for (auto code : {-1, 256}) {
        auto answer = program.callRefused("create_seed", {{"x", 25}, {"y", 25}, {"genome", genomeWithCode(code)}});
        EXPECT_NE(std::string::npos, answer.find(refusal)) << "code " << code << ": " << answer;
    }
}

TEST(ManualTests, everyParameterGroupOfARadiationSourceIsNamedWhereTheManualDescribesTheSources)
{
    McpProgram program;
    auto chapter = program.call("read_documentation", {{"chapter", "simulation-parameters.md"}});
    auto start = chapter.find("A **radiation source**");
    ASSERT_NE(std::string::npos, start);
    // The paragraph ends at the next empty line. If there is none, find() gives npos, and npos
    // minus start still exceeds what is left, so substr() takes the text up to its end.
    auto description = chapter.substr(start, chapter.find("\n\n", start) - start);

    program.call("add_radiation_source");
    // In a new world the added source is location 1. The groups come from the program itself, so a
    // group that is added to sources later must be named in this paragraph before the test passes
    // again.
    auto groups = program.callJson("list_parameter_groups", {{"location", 1}}).at("groups").as_array();
    ASSERT_FALSE(groups.empty());
    for (auto const& group : groups) {
        auto name = std::string(group.at("name").as_string());
        EXPECT_NE(std::string::npos, description.find("\"" + name + "\"")) << name << " is missing from: " << description;
    }
}

// The numbers in which the bundled demo world differs from the recipe, as the chapter gives them.
TEST(ManualTests, howLifeWorksGivesTheNumbersOfTheBundledDemoWorld)
{
    McpProgram program;
    auto chapter = program.call("read_documentation", {{"chapter", "how-life-works.md"}});
    auto start = chapter.find("The bundled demo world");
    ASSERT_NE(std::string::npos, start);
    auto description = chapter.substr(start);

    program.call("load_simulation", {{"file_path", KIVO_DEMO_WORLD}});
    // The location defaults to 0, the base. The parameters come back as an array in the program's
    // order and are picked by position below, so a changed order within one of these groups has to
    // be followed here.
    auto parameter = [&](std::string const& group, int location = 0) {
        return program.callJson("get_parameters", {{"group", group}, {"location", location}}).at("parameters").as_array();
    };
    auto const info = program.callJson("get_simulation_info");
    auto pool = parameter("Guided energy supply").at(0).at("value").to_number<int>();
    // This value is a list with one entry per colour; the first stands for all.
    auto maximumAge = parameter("Cell life cycle").at(0).at("value").at(0).to_number<int>();
    auto sourceSize = parameter("Shape", 1).at(1).at("value").as_array();
    // The number of cells serves as the number of seeds, which holds as long as the world is saved
    // with nothing but single-cell seeds. It is turned into a word below, so 4 looks for "four
    // seeds"; more than 8 makes at() throw.
    auto seeds = program.callJson("get_statistics").at("cells").to_number<int>();
    std::map<std::string, std::string> const expected = {
        {"world size", std::to_string(info.at("world_width").to_number<int>()) + " x " + std::to_string(info.at("world_height").to_number<int>())},
        {"pool", StringHelper::formatInteger(pool, ',')},
        {"maximum age", "\"Maximum age\" is " + StringHelper::formatInteger(maximumAge, ',')},
        {"seeds", std::vector<std::string>{"no", "one", "two", "three", "four", "five", "six", "seven", "eight"}.at(seeds) + " seeds"},
        {"source", std::to_string(sourceSize.at(0).to_number<int>()) + " x " + std::to_string(sourceSize.at(1).to_number<int>())},
    };
    // The search needs unwrapped text, while the failure message shows the paragraph with its
    // original line breaks.
    auto flattened = std::regex_replace(description, std::regex("\\s+"), " ");
    for (auto const& [what, text] : expected) {
        EXPECT_NE(std::string::npos, flattened.find(text)) << what << ": '" << text << "' in " << description;
    }
}

// The defaults that the parameter chapter gives in brackets, each within the bullet that names it, against the
// values of a newly started kivo-cli.
TEST(ManualTests, simulationParametersChapterGivesTheDefaultsOfANewWorld)
{
    McpProgram program;
    auto chapter = program.call("read_documentation", {{"chapter", "simulation-parameters.md"}});
    // The bullets are searched from this heading on, so the same words in an earlier list of the
    // chapter are not taken for the bullet.
    auto groups = chapter.find("## The groups");
    ASSERT_NE(std::string::npos, groups);

    struct Case
    {
        // Group and parameter name joined by a dot, as get_parameters reports it under "path".
        std::string path;
        // Several parameters may share a bullet, as "Backflow limit" is explained within the one
        // of "Backflow". The closing quotation mark belongs to the text, so that a longer name
        // with the same beginning does not match.
        std::string bullet;     // the start of the bullet that gives the default
        std::string statement;  // {} stands for the default
    };
    // Where cases share one statement, as the three accelerations of the muscle or pressure and
    // viscosity do, the manual gives a single number for them, and the test passes only while
    // their defaults are equal. An opening "({}," without closing bracket is for a number that is
    // followed by more text.
    std::vector<Case> const cases = {
        {"Guided energy supply.External energy amount", "- \"External energy amount\"", "\"External energy amount\" ({})"},
        {"Guided energy supply.Inflow for sources", "- \"Inflow for sources\"", "\"Inflow for sources\" ({} per colour)"},
        {"Guided energy supply.Inflow for constructors", "- \"Inflow for constructors\"", "\"Inflow for constructors\" ({})"},
        {"Guided energy supply.Inflow threshold factor", "- \"Inflow for constructors\"", "\"Inflow threshold factor\" ({})"},
        {"Guided energy supply.Inflow only for first offspring", "- \"Inflow for constructors\"", "\"Inflow only for first offspring\" ({})"},
        {"Guided energy supply.Inflow for spawning points", "- \"Inflow for spawning points\"", "\"Inflow for spawning points\" ({})"},
        {"Guided energy supply.Backflow", "- \"Backflow\"", "\"Backflow\" ({})"},
        {"Guided energy supply.Backflow limit", "- \"Backflow\"", "\"Backflow limit\" ({})"},
        {"Cell life cycle.Normal energy", "- \"Normal energy\"", "\"Normal energy\" ({})"},
        {"Cell life cycle.Minimum energy", "- \"Minimum energy\"", "\"Minimum energy\" ({})"},
        {"Cell life cycle.Maximum age", "- \"Maximum age\"", "\"Maximum age\" ({})"},
        {"Cell life cycle.Maximum free cell age", "- \"Maximum age\"", "\"Maximum free cell age\" ({})"},
        {"Cell life cycle.Decay rate of dying cells", "- \"Decay rate of dying cells\"", "\"Decay rate of dying cells\" ({})"},
        {"Cell life cycle.Energy to cell free transformation", "- \"Energy to cell free transformation\"", "\"Energy to cell free transformation\" ({})"},
        {"Radiation.Absorption factor", "- \"Absorption factor\"", "\"Absorption factor\" ({})"},
        {"Radiation.Radiation type I: Strength", "- \"Radiation type I: Strength\"", "\"Radiation type I: Strength\" ({})"},
        {"Radiation.Radiation type I: Minimum age", "- \"Radiation type I: Strength\"", "\"Radiation type I: Minimum age\" ({})"},
        {"Radiation.Radiation type II: Strength", "- \"Radiation type II: Strength\"", "\"Radiation type II: Strength\" ({})"},
        {"Radiation.Radiation type II: Threshold", "- \"Radiation type II: Strength\"", "\"Radiation type II: Threshold\" ({})"},
        {"Radiation.Minimum split energy", "- \"Minimum split energy\"", "\"Minimum split energy\" ({})"},
        {"Cell type: Digestor.Max raw energy conversion", "- \"Cell type: Digestor\"", "\"Max raw energy conversion\" ({},"},
        {"Cell type: Digestor.Max raw energy conductivity", "- \"Cell type: Digestor\"", "\"Max raw energy conductivity\" ({})"},
        {"Cell type: Attacker.Attack strength", "- \"Cell type: Attacker\"", "\"Attack strength\" ({})"},
        {"Cell type: Attacker.Attack radius", "- \"Cell type: Attacker\"", "\"Attack radius\" ({})"},
        {"Cell type: Attacker.Energy cost", "- \"Cell type: Attacker\"", "\"Energy cost\" ({})"},
        {"Cell type: Attacker.Food chain color matrix", "- \"Cell type: Attacker\"", "\"Food chain color matrix\" (all {})"},
        {"Cell type: Attacker.Same lineage protection", "- \"Cell type: Attacker\"", "\"Same lineage protection\" ({})"},
        {"Cell type: Attacker.Size protection", "- \"Cell type: Attacker\"", "\"Size protection\" ({})"},
        {"Cell type: Defender.Anti-attacker strength", "- \"Cell type: Defender\"", "\"Anti-attacker strength\" ({})"},
        {"Cell type: Defender.Anti-injector strength", "- \"Cell type: Defender\"", "\"Anti-injector strength\" ({})"},
        {"Cell type: Injector.Energy cost", "- \"Cell type: Injector\"", "\"Energy cost\" ({})"},
        {"Cell type: Injector.Injection radius", "- \"Cell type: Injector\"", "\"Injection radius\" ({})"},
        {"Cell type: Muscle.Energy cost", "- \"Cell type: Muscle\"", "\"Energy cost\" ({})"},
        {"Cell type: Muscle.Movement acceleration", "- \"Cell type: Muscle\"", "movement, crawling and bending ({})"},
        {"Cell type: Muscle.Crawling acceleration", "- \"Cell type: Muscle\"", "movement, crawling and bending ({})"},
        {"Cell type: Muscle.Bending acceleration", "- \"Cell type: Muscle\"", "movement, crawling and bending ({})"},
        {"Cell type: Sensor.Radius", "- \"Cell type: Sensor\"", "\"Radius\" ({})"},
        {"Cell type: Reconnector.Radius", "- \"Cell type: Reconnector\"", "\"Radius\" ({})"},
        {"Cell type: Detonator.Blast radius", "- \"Cell type: Detonator\"", "\"Blast radius\" ({})"},
        {"Cell type: Detonator.Chain explosion probability", "- \"Cell type: Detonator\"", "\"Chain explosion probability\" ({})"},
        {"Cell construction.Connection distance", "- \"Cell construction.Connection distance\"", "\"Cell construction.Connection distance\" ({})"},
        {"Spawning points.Genome uptake interval", "- \"Spawning points.Genome uptake interval\"", "\"Spawning points.Genome uptake interval\" ({})"},
        {"Mutations.New lineage threshold", "- \"Mutations.New lineage threshold\"", "\"Mutations.New lineage threshold\" ({})"},
        {"Physics: Motion.Time step size", "- \"Physics: Motion\"", "\"Time step size\" ({})"},
        {"Physics: Motion.Smoothing length", "- \"Physics: Motion\"", "\"Smoothing length\" ({})"},
        {"Physics: Motion.Pressure", "- \"Physics: Motion\"", "\"Pressure\" and \"Viscosity\" of fluids ({})"},
        {"Physics: Motion.Viscosity", "- \"Physics: Motion\"", "\"Pressure\" and \"Viscosity\" of fluids ({})"},
        {"Physics: Motion.Friction", "- \"Physics: Motion\"", "\"Friction\" ({})"},
        {"Physics: Motion.Rigidity of solids", "- \"Physics: Motion\"", "\"Rigidity of solids\" ({})"},
        {"Physics: Thresholds.Maximum velocity", "- \"Physics: Thresholds\"", "\"Maximum velocity\" ({})"},
        {"Physics: Thresholds.Maximum force", "- \"Physics: Thresholds\"", "\"Maximum force\" ({})"},
        {"Physics: Thresholds.Minimum distance", "- \"Physics: Thresholds\"", "\"Minimum distance\" ({})"},
        {"Physics: Thresholds.Maximum distance", "- \"Physics: Thresholds\"", "\"Maximum distance\" ({}) of connections"},
        {"Physics: Thresholds.Fusion velocity", "- \"Physics: Thresholds\"", "\"Fusion velocity\" ({})"},
    };

    std::map<std::string, boost::json::value> values;
    for (auto const& [path, bullet, statement] : cases) {
        // The name of the group ends at the first dot: "Cell type: Muscle.Energy cost" gives "Cell
        // type: Muscle".
        auto group = path.substr(0, path.find('.'));
        // One answer fills in all parameters of a group, so the further cases of that group need
        // no call. A path still missing afterwards is misspelt or gone from the program, and the
        // assertion below stops the test before values.at() is reached.
        if (!values.contains(path)) {
            auto const answer = program.callJson("get_parameters", {{"group", group}});
            for (auto const& parameter : answer.at("parameters").as_array()) {
                values[std::string(parameter.at("path").as_string())] = parameter.at("value");
            }
        }
        ASSERT_TRUE(values.contains(path)) << path << " is no parameter";

        auto start = chapter.find(bullet, groups);
        ASSERT_NE(std::string::npos, start) << "no bullet " << bullet;
        // A bullet lasts until the next line that starts with "- "; starting one character later
        // keeps the search beyond the bullet itself. The last one has no successor and runs to the
        // end of the chapter.
        auto end = chapter.find("\n- ", start + 1);
        auto text = flatten(chapter.substr(start, end == std::string::npos ? std::string::npos : end - start));
        // With a default of 1000, the statement "\"Maximum age\" ({})" would become "\"Maximum
        // age\" (1,000)", which must then occur in the bullet word for word.
        auto expected = std::regex_replace(statement, std::regex("\\{\\}"), formatAsInManual(values.at(path)));
        EXPECT_NE(std::string::npos, text.find(expected)) << path << ": '" << expected << "' in " << text;
    }
}

// The defaults that the cell-type chapter quotes with the JSON key of a type of one property.
TEST(ManualTests, cellTypesChapterQuotesTheDefaultPropertyOfTheTypesWithOne)
{
    McpProgram program;
    auto chapter = program.call("read_documentation", {{"chapter", "cell-types.md"}});
    auto const format = program.callJson("get_json_format", {{"kind", "genome"}});
    // A reference into format, which therefore has to stay a named variable for as long as the
    // loop runs.
    auto const& cellTypes = format.at("genes").at(0).at("nodes").at(0).at("cellType").at("oneOf").as_object();

    for (auto type : {"digestor", "depot", "defender", "injector", "detonator"}) {
        ASSERT_TRUE(cellTypes.contains(type)) << type;
        auto const& properties = cellTypes.at(type).as_object();
        // The first property stands for the whole type below, so a type that gains a second one
        // must stop here: its quoted text in the chapter would no longer be complete.
        ASSERT_EQ(1, properties.size()) << type;
        auto const& [key, value] = *properties.begin();
        auto expected = "`\"" + std::string(type) + "\": {\"" + std::string(key) + "\": " + formatAsInManual(value) + "}`";
        EXPECT_NE(std::string::npos, chapter.find(expected)) << expected;
    }
}

// A genome takes the energy provisions up to "transitive cells"; free construction is for seeds alone.
TEST(ManualTests, constructorEnergyProvisionInAGenomeIsStoredAsTheGenomesChapterSays)
{
    McpProgram program;
    auto chapter = flatten(program.call("read_documentation", {{"chapter", "genomes.md"}}));

    struct Case
    {
        int given;
        int stored;
    };
    // Collected over all cases and used for the chapter's sentence, so the number in the manual is
    // compared with what the program stored and not with a constant.
    int largestStored = 0;
    // 0 and 1 are kept, 2 and 7 are accepted but come back as 1.
    for (auto [given, stored] : {Case{0, 0}, Case{1, 1}, Case{2, 1}, Case{7, 1}}) {
        program.call("create_simulation", {{"width", 50}, {"height", 50}});
        boost::json::object constructor{{"geneIndex", 0}, {"provideEnergy", given}};
        boost::json::object genome{
            {"genes",
             {{{"nodes",
                {{{"cellType", {{"base", boost::json::object()}}}, {"constructor", constructor}}, {{"cellType", {{"base", boost::json::object()}}}}}}}}}};
        // The energy provision under test sits in the first of the two nodes, which is the one
        // read back below.
        auto created = program.call("create_seed", {{"x", 25}, {"y", 25}, {"free_energy", true}, {"genome", genome}});
        std::smatch id;
        ASSERT_TRUE(std::regex_search(created, id, std::regex("id (\\d+)"))) << created;
        auto read = program.callJson("get_genome", {{"object_id", id[1].str()}, {"complete", true}});
        auto const& node = read.at("genes").at(0).at("nodes").at(0);
        auto actual = node.at("constructor").at("provideEnergy").to_number<int>();
        EXPECT_EQ(stored, actual) << "provideEnergy " << given;
        largestStored = std::max(largestStored, actual);
    }
    auto expected = "a genome takes no other value and stores a larger one as " + std::to_string(largestStored);
    EXPECT_NE(std::string::npos, chapter.find(expected)) << expected;

    constexpr int FreeConstruction = 2;
    auto energyChapter = flatten(program.call("read_documentation", {{"chapter", "energy.md"}}));
    // Compares in both directions: with 1 as the largest stored value the sentence must be in the
    // energy chapter, and if genomes ever stored 2, the test would fail until the sentence is
    // removed.
    EXPECT_EQ(largestStored < FreeConstruction, energyChapter.find("A genome cannot ask for free construction") != std::string::npos);
}

// Every parameter that a layer or a source has and the base lacks is named where the chapter says what the base
// holds: its group where the base lacks the whole group, else the parameter.
TEST(ManualTests, parametersThatTheBaseLacksAreNamedWhereTheManualSaysWhatTheBaseHolds)
{
    McpProgram program;
    auto chapter = program.call("read_documentation", {{"chapter", "simulation-parameters.md"}});
    auto start = chapter.find("Location 0 is the **base**");
    ASSERT_NE(std::string::npos, start);
    auto description = flatten(chapter.substr(start, chapter.find("\n\n", start) - start));

    program.call("add_layer");
    program.call("add_radiation_source");
    // Maps each group of the location to the paths of its parameters, with one call for the list
    // and one more for each group. Sets make the comparison with the base independent of the order
    // in which parameters are reported.
    auto parameterPaths = [&](int location) {
        std::map<std::string, std::set<std::string>> result;
        auto const groups = program.callJson("list_parameter_groups", {{"location", location}});
        for (auto const& group : groups.at("groups").as_array()) {
            auto name = std::string(group.at("name").as_string());
            auto const parameters = program.callJson("get_parameters", {{"group", name}, {"location", location}});
            for (auto const& parameter : parameters.at("parameters").as_array()) {
                result[name].insert(std::string(parameter.at("path").as_string()));
            }
        }
        return result;
    };
    auto const base = parameterPaths(0);
    // The layer and the source added above. Both get the same checks, so it does not matter which
    // of them has which number.
    for (int location : {1, 2}) {
        for (auto const& [group, paths] : parameterPaths(location)) {
            // When the base lacks the group altogether, naming the group in the manual is enough,
            // and its parameters are not looked at one by one.
            if (!base.contains(group)) {
                EXPECT_NE(std::string::npos, description.find("\"" + group + "\"")) << "group " << group << " in: " << description;
                continue;
            }
            for (auto const& path : paths) {
                if (!base.at(group).contains(path)) {
                    // The manual gives the bare name: "Location.Position (x,y)" becomes "Position
                    // (x,y)". A path without a dot would stay whole, as npos + 1 is 0.
                    auto name = path.substr(path.rfind('.') + 1);
                    EXPECT_NE(std::string::npos, description.find("\"" + name + "\"")) << path << " in: " << description;
                }
            }
        }
    }
}

// Two sources that together ask for more than the pool holds: the first is served in full and the second gets
// the rest, as the energy chapter says, not both the same fraction.
TEST(ManualTests, sourcesAreServedOneAfterAnotherWhenTheirInflowExceedsThePoolAsTheEnergyChapterSays)
{
    McpProgram program;
    auto chapter = flatten(program.call("read_documentation", {{"chapter", "energy.md"}}));
    EXPECT_NE(std::string::npos, chapter.find("The sources are served one after another instead: each takes its whole inflow while the pool lasts"));

    // Suppose the two sources have a relative strength of 0.5 each: they ask for 50 and 50 while
    // the pool holds 60. Served one after another they get 50 and 10; sharing by the same fraction
    // would give 30 and 30, so the two rules can be told apart.
    constexpr double Pool = 60;
    constexpr double Inflow = 100;
    std::vector<double> const positions = {200, 800};
    program.call("add_radiation_source");
    program.call("add_radiation_source");
    // Everything is set in one call before any step runs, so the first step already finds the
    // scarce pool. Only the first of the ten colours has an inflow, which makes the total demand
    // equal to that one value times the strengths.
    program.call(
        "set_parameters",
        {{"changes",
          {{{"location", 1}, {"path", "Location.Position (x,y)"}, {"value", {positions[0], 250}}},
           {{"location", 2}, {"path", "Location.Position (x,y)"}, {"value", {positions[1], 250}}},
           {{"path", "Guided energy supply.External energy amount"}, {"value", Pool}},
           {{"path", "Guided energy supply.Inflow for sources"}, {"value", {Inflow, 0, 0, 0, 0, 0, 0, 0, 0, 0}}}}}});
    auto locations = program.callJson("list_locations").at("locations").as_array();
    std::vector<double> demands;
    // Starts at 1 because entry 0 is the base.
    for (size_t source : {1, 2}) {
        demands.push_back(Inflow * locations.at(source).at("relative_strength").to_number<double>());
    }
    // Preconditions of the comparison: together the sources must ask for more than the pool has,
    // yet each alone for less, or none could be served in full and still leave a rest for the
    // other.
    ASSERT_GT(demands[0] + demands[1], Pool);
    ASSERT_LT(std::max(demands[0], demands[1]), Pool);

    program.call("step_forward");
    std::vector<double> received;
    // The sources stand 600 apart and each search reaches only 30, so no particle is counted
    // twice. No seeds were placed, so what is found is energy from the sources.
    for (auto x : positions) {
        double energy = 0;
        auto const found = program.callJson("find_objects", {{"x", x}, {"y", 250}, {"radius", 30}});
        for (auto const& particle : found.at("results").as_array()) {
            energy += particle.at("energy").to_number<double>();
        }
        received.push_back(energy);
    }
    EXPECT_NEAR(Pool, received[0] + received[1], 0.01);
    // The test does not fix which source comes first. If the first did not receive its whole
    // demand, the second is taken to be the one served in full, and the check below fails if that
    // is not so either.
    auto const servedInFull = std::abs(received[0] - demands[0]) < 0.01 ? 0 : 1;
    EXPECT_NEAR(demands[servedInFull], received[servedInFull], 0.01) << "one source gets its whole inflow";
    EXPECT_NEAR(Pool - demands[servedInFull], received[1 - servedInFull], 0.01) << "the other gets the rest";
}

TEST(ManualTests, mcpServerChapterGivesTheBoundsOfTheWaitingCalls)
{
    McpProgram program;
    auto chapter = flatten(program.call("read_documentation", {{"chapter", "mcp-server.md"}}));
    // The limits are taken from the server class linked into this test, not asked from the running
    // program, which only supplies the chapter. Changing either number there calls for the same
    // change in the manual.
    auto const& limits = McpServer::DefaultCallLimits;
    auto statement = "At most " + std::to_string(limits.maxCalls) + " tool calls wait or run at once, and at most " + std::to_string(limits.maxCallsPerSession)
        + " of one session";
    EXPECT_NE(std::string::npos, chapter.find(statement)) << statement;
}

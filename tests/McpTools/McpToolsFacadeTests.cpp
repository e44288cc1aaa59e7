/*
 * Checks the tools facade both through its own methods and through JSON-RPC requests to its
 * server. The registry tests pin the names, the order and two of the schemas, while the tests that
 * loop over tools/list take whatever is registered and hold each tool to the same rules for
 * unknown names, wrong types and number bounds. The remaining tests cover the history and the log,
 * stopping and restarting the server, and replies given while the main loop stands still. In that
 * last case and in the stop test, the order of posting, waiting and pumping is what is being
 * tested, so post and callTool cannot simply replace postAsync there.
 */
#include "McpToolsTestSupport.h"

#include <charconv>

#include "Base/StringHelper.h"
#include "Network/McpArguments.h"

class McpToolsFacadeTests : public McpSessionTest
{};

TEST_F(McpToolsFacadeTests, registryGroupsToolsByCategory)
{
    auto const& categories = _toolsFacade->getToolCategories();
    // An assertion that ends the test, because the lines below index up to categories[5].
    ASSERT_EQ(6, categories.size());
    EXPECT_EQ("Documentation", categories[5].name);
    EXPECT_EQ((std::vector<std::string>{"read_documentation"}), categories[5].toolNames);
    EXPECT_EQ("Temporal control", categories[0].name);
    // The lists are compared element by element, so the order of registration counts as well as
    // the names; tools/list offers the tools in this order too.
    EXPECT_EQ(
        (std::vector<std::string>{
            "get_time_info", "run_simulation", "pause_simulation", "step_forward", "step_backward", "create_flashback", "load_flashback", "set_speed_limit"}),
        categories[0].toolNames);
    EXPECT_EQ("Simulations and files", categories[1].name);
    EXPECT_EQ(
        (std::vector<std::string>{
            "create_simulation",
            "resize_world",
            "save_simulation",
            "load_simulation",
            "list_network_resources",
            "download_network_resource",
            "upload_simulation"}),
        categories[1].toolNames);
    EXPECT_EQ("World editing", categories[2].name);
    EXPECT_EQ(
        (std::vector<std::string>{
            "create_object",
            "create_rectangle",
            "create_hexagon",
            "create_disc",
            "draw_freehand",
            "create_line",
            "create_curve",
            "create_polygon",
            "create_pattern_from_image",
            "select_area",
            "clear_selection",
            "get_selection",
            "delete_selection",
            "fix_selection",
            "color_selection",
            "set_selection_sticky",
            "move_selection",
            "rotate_selection",
            "relax_selection",
            "select_at",
            "glue_selection",
            "connect_selection_to_surroundings",
            "cut_connections",
            "set_selection_velocity",
            "set_selection_angular_velocity",
            "uniform_selection_velocities",
            "copy_selection",
            "paste_selection",
            "apply_force",
            "multiply_selection_grid",
            "multiply_selection_random",
            "undo_multiplication",
            "apply_mass_operations",
            "get_genome",
            "save_genome",
            "create_seed",
            "inject_genome",
            "mass_edit_genomes",
            "summarize_genomes"}),
        categories[2].toolNames);
    EXPECT_EQ("Inspection and view", categories[3].name);
    EXPECT_EQ(
        (std::vector<std::string>{
            "get_simulation_info", "get_statistics", "set_view", "take_screenshot", "find_objects", "inspect_objects", "change_object", "get_json_format"}),
        categories[3].toolNames);
    EXPECT_EQ("Simulation parameters", categories[4].name);
    EXPECT_EQ(
        (std::vector<std::string>{
            "list_parameter_groups",
            "get_parameters",
            "set_parameters",
            "enable_expert_settings",
            "reset_parameters",
            "list_locations",
            "add_layer",
            "add_radiation_source",
            "clone_location",
            "delete_location",
            "move_location",
            "load_parameters",
            "save_parameters"}),
        categories[4].toolNames);

    // SetUp has already called init once. Registering again would leave 12 categories, or 16 tools
    // in the first one, so a second call has to leave the registry as it was.
    _toolsFacade->init(_context);
    EXPECT_EQ(6, _toolsFacade->getToolCategories().size());
    EXPECT_EQ(8, _toolsFacade->getToolCategories()[0].toolNames.size());
}

TEST_F(McpToolsFacadeTests, toolsListOffersEveryRegisteredToolWithItsSchema)
{
    auto reply = boost::json::parse(post(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})"));
    auto const& tools = reply.at("result").at("tools").as_array();
    // The sum of the categories pinned in the registry test: 8 + 7 + 39 + 8 + 13 + 1 = 76. A new
    // tool changes this number and may shift the two indexes used below.
    ASSERT_EQ(76, tools.size());
    EXPECT_EQ("step_forward", tools[3].at("name"));
    // Compared as text, so the order of the members inside the schema matters along with their
    // values.
    EXPECT_EQ(
        R"({"type":"object","properties":{"count":{"type":"integer","description":"Number of time steps, default: 1","minimum":1,"maximum":100000}},"additionalProperties":false})",
        boost::json::serialize(tools[3].at("inputSchema")));
    // The four categories before the simulation parameters hold 8 + 7 + 39 + 8 = 62 tools, so
    // index 65 is the fourth tool there, enable_expert_settings.
    EXPECT_EQ(
        R"({"type":"object","properties":{"group":{"type":"string","description":"Name of the parameter group"},"enabled":{"type":"boolean","description":"true to activate, false to deactivate"}},"required":["group","enabled"],"additionalProperties":false})",
        boost::json::serialize(tools[65].at("inputSchema")));
}

TEST_F(McpToolsFacadeTests, completedCallsEnterTheHistoryAndTheLog)
{
    callText("get_time_info");
    callError("set_speed_limit", {{"tps", 0}});

    auto const& history = _toolsFacade->getCallHistory();
    ASSERT_EQ(2, history.size());
    EXPECT_EQ("get_time_info", history[0].toolName);
    // A call with an empty arguments object is recorded with an empty text and not as "{}".
    EXPECT_EQ("", history[0].arguments);
    EXPECT_FALSE(history[0].isError);
    EXPECT_EQ(R"({"tps":0})", history[1].arguments);
    EXPECT_EQ("'tps' must be between 1 and 1000.", history[1].result);
    EXPECT_TRUE(history[1].isError);
    EXPECT_GT(history[1].time, 17000000000000000);
    // The host hears of the failed call too, through logToolCall.
    EXPECT_EQ(2, _context.loggedCalls.size());

    auto log = LoggingService::get()->getMessagesAsText();
    // The line break right after the name shows that a successful call adds nothing to its log
    // line, while a failed one adds the error text.
    EXPECT_NE(std::string::npos, log.find("mcp: get_time_info\n"));
    EXPECT_NE(std::string::npos, log.find("mcp: set_speed_limit -> error: 'tps' must be between 1 and 1000.\n"));

    // The history is emptied by reset; the reference taken above must not be read for its old
    // entries after this.
    _toolsFacade->reset();
    EXPECT_TRUE(_toolsFacade->getCallHistory().empty());
}

TEST_F(McpToolsFacadeTests, longArgumentsAreAbbreviatedInTheHistory)
{
    // The arguments become {"group":"ggg..."}, which is 10 + 1500 + 2 = 1512 characters. They are
    // cut to 1000 and get three dots, hence the 1003 below. The error text is shortened as well,
    // as its last check shows.
    callError("get_parameters", {{"group", std::string(1500, 'g')}});
    auto const& entry = _toolsFacade->getCallHistory().back();
    EXPECT_EQ(1003, entry.arguments.size());
    EXPECT_TRUE(entry.arguments.ends_with("..."));
    EXPECT_TRUE(entry.result.ends_with("..."));
}

TEST_F(McpToolsFacadeTests, serverStopsAndStartsAgain)
{
    // The server already runs since SetUp. Starting it again succeeds and must leave it on its
    // port, because the request below still goes to the _port found in SetUp.
    EXPECT_TRUE(_toolsFacade->startServer(0));
    EXPECT_TRUE(_toolsFacade->isServerRunning());

    auto waiting = postAsync(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"pause_simulation"}})");
    // Waits until the request has arrived but does not process it, so the call is still pending
    // when the server stops.
    _toolsFacade->waitForWork(std::chrono::seconds(10));
    _toolsFacade->stopServer();
    EXPECT_FALSE(_toolsFacade->isServerRunning());
    // stopServer itself has to answer the pending call; otherwise get() would block until the
    // client gives up. Nobody pumps the main loop here.
    auto stopped = boost::json::parse(waiting.get()).at("result");
    EXPECT_TRUE(stopped.at("isError").as_bool());
    EXPECT_EQ("The MCP server has been stopped.", stopped.at("content").at(0).at("text"));
    // The call was broken off and not completed, so it leaves no entry.
    EXPECT_TRUE(_toolsFacade->getCallHistory().empty());

    // Starts on the same port as before, since the helpers keep posting to _port. ASSERT, because
    // the next call would get no reply from a server that is not there.
    ASSERT_TRUE(_toolsFacade->startServer(_port));
    EXPECT_FALSE(boost::json::parse(callText("get_time_info")).at("running").as_bool());
}

TEST_F(McpToolsFacadeTests, everyToolRefusesAnArgumentNameItsSchemaDoesNotList)
{
    auto reply = boost::json::parse(post(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})"));
    for (auto const& tool : reply.at("result").at("tools").as_array()) {
        auto name = std::string(tool.at("name").as_string());
        auto const& schema = tool.at("inputSchema").as_object();
        EXPECT_EQ(false, schema.at("additionalProperties")) << name;
        std::vector<std::string> allowed;
        for (auto const& property : schema.at("properties").as_object()) {
            allowed.emplace_back(property.key());
        }
        // The allowed names appear in the order of the schema. Only "cont" is sent, even to tools
        // with required arguments, so the unknown name has to be reported ahead of the missing
        // ones.
        auto expected = allowed.empty() ? "Unknown argument 'cont', the tool takes no arguments."
                                        : "Unknown argument 'cont', allowed are: " + StringHelper::joinWithAnd(allowed) + ".";
        EXPECT_EQ(expected, callError(name, {{"cont", 50}})) << name;
    }
    // The loop also calls tools such as step_forward, so an unchanged time step shows that a
    // refused call did not run.
    EXPECT_EQ(0u, _simulationFacade->getCurrentTimestep());
}

TEST_F(McpToolsFacadeTests, wrongTypedArgumentsNeverCrashAnyTool)
{
    auto reply = boost::json::parse(post(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})"));
    // Some of these fit some properties, such as true for a boolean or "x" for a text. That is why
    // the loop below asks for an answer with text and not for an error.
    std::vector<boost::json::value> wrongValues{nullptr, true, -1, 1e300, "x", boost::json::array{1, "a"}, boost::json::object{{"a", 1}}};
    for (auto const& tool : reply.at("result").at("tools").as_array()) {
        auto name = std::string(tool.at("name").as_string());
        // Listing reaches out to the community server.
        if (name == "list_network_resources") {
            continue;
        }
        for (auto const& property : tool.at("inputSchema").at("properties").as_object()) {
            for (auto const& wrong : wrongValues) {
                // One argument per call, with the other required ones left out. callTool needs a
                // JSON reply with a "result", so a lost connection or a protocol error fails here
                // as well. Tools without properties are not called at all.
                auto result = callTool(name, {{property.key(), wrong}});
                EXPECT_FALSE(result.at("content").at(0).at("text").as_string().empty()) << name;
            }
        }
    }
    EXPECT_EQ(0u, _simulationFacade->getCurrentTimestep());
    EXPECT_FALSE(_simulationFacade->isSimulationRunning());
}

TEST_F(McpToolsFacadeTests, numberBoundsOfEverySchemaAreTheDecimalsTheToolsCheck)
{
    auto reply = boost::json::parse(post(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})"));
    for (auto const& tool : reply.at("result").at("tools").as_array()) {
        for (auto const& property : tool.at("inputSchema").at("properties").as_object()) {
            for (auto const* boundName : {"minimum", "maximum"}) {
                auto const* bound = property.value().as_object().if_contains(boundName);
                // Bounds written as whole numbers are stored as integers and have no digits to
                // check.
                if (!bound || !bound->is_double()) {
                    continue;
                }
                // A float widened to double keeps digits the float never had: 0.1f becomes 0.10000000149011612.
                auto value = bound->get_double();
                auto asFloat = static_cast<float>(value);
                // Only a double that survives the way through float can be a widened float. 0.1
                // does not survive it and is skipped as already right, whereas 0.10000000149011612
                // does and is examined.
                if (static_cast<double>(asFloat) == value) {
                    char buffer[64];
                    // to_chars writes the shortest text that reads back as the same float. For
                    // 0.1f that is "0.1", which as a double differs from 0.10000000149011612, so
                    // the check fails; 0.5 gives "0.5" and passes. The buffer gets no terminating
                    // zero, hence the end pointer.
                    auto end = std::to_chars(buffer, buffer + sizeof(buffer), asFloat).ptr;
                    EXPECT_EQ(std::stod(std::string(buffer, end)), value) << tool.at("name").as_string() << " " << property.key() << " " << boundName;
                }
            }
        }
    }
}

// The main loop does not pass while ten calls wait for it: the calls that read only what it has published, or
// no state of the host at all, are answered all the same, and the time state is that of the last call answered.
TEST_F(McpToolsFacadeTests, callsThatReadOnlyWhatTheMainLoopPublishedAreAnsweredWhileTenCallsWait)
{
    // Brings the time step to 1, so that the published state below can be told from the initial
    // one.
    callText("step_forward");
    std::vector<std::future<std::string>> waiting;
    for (int id = 10; id < 20; ++id) {
        // Posted without pumping: process() is not called again until the checks below are done,
        // so these calls stay unanswered all that time.
        waiting.emplace_back(postAsync(R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":"tools/call","params":{"name":"step_forward"}})"));
    }
    _toolsFacade->waitForWork(std::chrono::seconds(10));

    auto call = [](std::string const& name) { return R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":")" + name + R"("}})"; };
    struct Case
    {
        std::string request;
        std::string expectedStart;
    };
    // Only the beginning of each reply is compared, as the tool list and the chapters are long.
    // The time_step of 1 in the third case shows that the waiting steps have not been counted.
    for (auto const& [request, expectedStart] : std::vector<Case>{
             {R"({"jsonrpc":"2.0","id":1,"method":"ping"})", R"({"jsonrpc":"2.0","id":1,"result":{}})"},
             {R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})", R"({"jsonrpc":"2.0","id":1,"result":{"tools":[{"name":"get_time_info")"},
             {call("get_time_info"), R"({"jsonrpc":"2.0","id":1,"result":{"content":[{"type":"text","text":"{\"time_step\":1,)"},
             {call("read_documentation"), R"({"jsonrpc":"2.0","id":1,"result":{"content":[{"type":"text","text":"{\"chapters\":[)"},
         }) {
        // post would pump the main loop and thereby answer the waiting calls, so the reply is
        // awaited here without process().
        auto reply = postAsync(request);
        ASSERT_EQ(std::future_status::ready, reply.wait_for(std::chrono::seconds(10))) << request;
        auto text = reply.get();
        EXPECT_TRUE(text.starts_with(expectedStart)) << request << ": " << text.substr(0, 300);
    }

    for (auto const& reply : waiting) {
        pumpUntilReady(reply);
    }
    // One step from the beginning and ten from the calls that waited: 1 + 10 = 11, so none was
    // lost or run twice.
    EXPECT_EQ(11, boost::json::parse(callText("get_time_info")).at("time_step"));
}

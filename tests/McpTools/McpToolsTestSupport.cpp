/*
 * Sets up the world, the tools facade and its server for a test and carries requests to that
 * server and back. A request leaves on a thread of its own through postAsync, while pumpUntilReady
 * runs the facade's process() on the test thread until the reply is there; post joins the two.
 * callTool wraps a tool call around post, and callText, callJson and callError add the expectation
 * about its outcome. The persister is shared by all tests of the program, whereas engine and
 * facade are made anew for each.
 */
#include "McpToolsTestSupport.h"

#include <chrono>

#include <httplib.h>

#include "Engine/Interface/SimulationFlashbackService.h"
#include "Engine/Interface/SimulationSessionService.h"
#include "Network/McpArguments.h"

void TestToolContext::newSimulation(std::string const& name, IntVector2D const& worldSize, std::function<void(std::exception_ptr failure)> onEnd)
{
    // The work holds name and worldSize by reference, so it has to be finished before this method
    // returns.
    runLongWorkAtOnce(
        [&] {
            SimulationSessionService::get().createSimulation({.projectName = name, .worldSize = worldSize, .energy = 0, .adoptSimulationParameters = true});
        },
        onEnd);
}

void TestToolContext::loadSimulation(SimulationDesc simulation, std::function<void(std::exception_ptr failure)> onEnd)
{
    auto error = SimulationSessionService::get().loadSimulation(std::move(simulation));
    // The service reports a failure as a text; onEnd expects an exception, so the text is wrapped
    // in one. A null pointer stands for success.
    onEnd(error ? std::make_exception_ptr(std::runtime_error(*error)) : nullptr);
}

namespace
{
    // One persister for the whole run, as in the programs: the tools' task processors keep the persister
    // they were created with.
    class PersisterEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            _persister = std::make_shared<_PersisterFacadeImpl>();
            setPersisterFacade(_persister);
            _persister->init();
        }

        void TearDown() override
        {
            _persister->shutdown();
            setPersisterFacade(nullptr);
            _persister.reset();
        }

    private:
        std::shared_ptr<_PersisterFacadeImpl> _persister;
    };

    // Registered while static variables are initialized, so the persister exists before the first
    // test's SetUp. GoogleTest takes ownership of the environment and deletes it.
    auto const persisterEnvironment = ::testing::AddGlobalTestEnvironment(new PersisterEnvironment());
}

void McpSessionTest::SetUp()
{

    _simulationFacade = std::make_shared<_SimulationFacadeImpl>();
    SimulationFacade::setInstance(_simulationFacade);
    _simulationFacade->newSimulation(0, {100, 80}, SimulationParameters());
    // The flashback service is shared by the whole process and would otherwise offer a test the
    // flashbacks of the one before.
    SimulationFlashbackService::get().clear();

    _toolsFacade = std::make_unique<_McpToolsFacadeImpl>();
    _toolsFacade->init(_context);
    ASSERT_TRUE(_toolsFacade->startServer(0));

    auto url = LoggingService::get()->getMessagesAsText();
    // With port 0 the chosen port is known only from the log. The log still holds the lines of
    // earlier tests' servers, so the last match is the right one. Changing the wording of that log
    // line breaks every test with this fixture.
    auto start = url.rfind("mcp: server started at http://127.0.0.1:");
    ASSERT_NE(std::string::npos, start);
    // stoi stops at the first character that is not a digit, so later log lines do no harm.
    _port = std::stoi(url.substr(start + std::string("mcp: server started at http://127.0.0.1:").size()));
}

void McpSessionTest::TearDown()
{
    // The facade and its server go first, while the engine that their calls work on is still
    // there.
    _toolsFacade->shutdown();
    _toolsFacade.reset();
    _simulationFacade->closeSimulation();
    SimulationFacade::setInstance(nullptr);
    _simulationFacade.reset();
}

std::future<std::string> McpSessionTest::postAsync(std::string const& body, std::string const& sessionId)
{
    // Everything is captured by value, as the thread outlives this call. A future from std::async
    // waits in its destructor, so dropping one early still blocks until the request ends.
    return std::async(std::launch::async, [port = _port, body, sessionId] {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(60);
        auto headers = sessionId.empty() ? httplib::Headers{} : httplib::Headers{{"Mcp-Session-Id", sessionId}};
        auto result = client.Post("/mcp", headers, body, "application/json");
        // "no reply" is not JSON, so callers that parse the reply throw instead of going on with
        // an empty result.
        return result ? result->body : std::string("no reply");
    });
}

void McpSessionTest::pumpUntilReady(std::future<std::string> const& reply)
{
    // A wait of zero only asks for the state. The short wait for work at the end of the loop keeps
    // it from spinning while the reply is on its way. The loop has no limit of its own and relies
    // on the client's timeout.
    while (reply.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        _toolsFacade->process();
        _toolsFacade->waitForWork(std::chrono::milliseconds(5));
    }
}

std::string McpSessionTest::post(std::string const& body)
{
    auto reply = postAsync(body);
    pumpUntilReady(reply);
    return reply.get();
}

boost::json::object McpSessionTest::callTool(std::string const& name, boost::json::object const& arguments)
{
    boost::json::object params{{"name", name}, {"arguments", arguments}};
    boost::json::object request{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "tools/call"}, {"params", params}};
    auto reply = boost::json::parse(post(boost::json::serialize(request)));
    return reply.at("result").as_object();
}

boost::json::object McpSessionTest::callToolWithText(std::string const& name, std::string const& argumentsText)
{
    // The arguments are pasted in unparsed, since a round trip through a JSON value would lose
    // digits or refuse a number such as 1e999. Only the name is serialized, which adds its quotes.
    auto body = R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":)" + boost::json::serialize(boost::json::value(name)) + R"(,"arguments":)"
        + argumentsText + "}}";
    auto reply = boost::json::parse(post(body));
    return reply.at("result").as_object();
}

std::string McpSessionTest::callText(std::string const& name, boost::json::object const& arguments)
{
    auto result = callTool(name, arguments);
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value; the text is
    // returned even if the call failed.
    EXPECT_FALSE(result.at("isError").as_bool()) << name << ": " << result.at("content").at(0).at("text").as_string();
    return std::string(result.at("content").at(0).at("text").as_string());
}

boost::json::object McpSessionTest::callJson(std::string const& name, boost::json::object const& arguments)
{
    return boost::json::parse(callText(name, arguments)).as_object();
}

std::string McpSessionTest::callError(std::string const& name, boost::json::object const& arguments)
{
    auto result = callTool(name, arguments);
    EXPECT_TRUE(result.at("isError").as_bool()) << name;
    return std::string(result.at("content").at(0).at("text").as_string());
}

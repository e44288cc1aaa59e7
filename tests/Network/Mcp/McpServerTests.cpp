#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <new>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "Network/McpArguments.h"
#include "Network/McpServer.h"
#include "RawConnection.h"
#include "ThreadStartRefusal.h"

namespace
{
    // What a file or a server may hand a tool: FF FE, an overlong slash in two and three bytes, an encoded surrogate,
    // a code point above U+10FFFF, C3 without its continuation, a character cut short, then a valid "ü".
    std::string const NotUtf8Text = "\xFF\xFE|\xC0\xAF|\xE0\x80\xAF|\xED\xA0\x80|\xF4\x90\x80\x80|\xC3(|\xE2\x82|\xC3\xBC";

    McpTool syncTool(std::string name, McpToolHandler handler)
    {
        return McpTool{
            .name = std::move(name),
            .category = {},
            .description = "A test tool",
            .inputSchema = McpArguments::createObjectSchema({}, {}),
            .handler = std::move(handler),
            .asyncHandler = {}};
    }

    std::vector<McpTool> createTestTools()
    {
        McpTool asyncTool{
            .name = "later",
            .category = {},
            .description = "Completes from another thread",
            .inputSchema = McpArguments::createObjectSchema({}, {}),
            .handler = {},
            .asyncHandler = [](boost::json::object const&, McpToolCompletion const& onDone) {
                std::thread([onDone] {
                    onDone(McpToolResult{.text = "done later", .images = {}, .isError = false});
                    onDone(McpToolResult{.text = "second", .images = {}, .isError = false});
                }).detach();
            }};
        return {
            syncTool(
                "echo",
                [](boost::json::object const& arguments) {
                    return McpToolResult{.text = McpArguments::toCompactJson(arguments), .images = {}, .isError = false};
                }),
            syncTool(
                "fail",
                [](boost::json::object const& arguments) -> McpToolResult {
                    McpArguments::getInt(arguments, "count", 1, 10);
                    throw std::runtime_error("unreachable");
                }),
            syncTool(
                "pictures",
                [](boost::json::object const&) {
                    return McpToolResult{.text = "", .images = {{"image/png", "abc"}, {"image/jpeg", std::string("\0\xff", 2)}}, .isError = false};
                }),
            asyncTool,
            McpTool{.name = "empty", .category = {}, .description = "", .inputSchema = {}, .handler = {}, .asyncHandler = {}},
            syncTool("noMemory", [](boost::json::object const&) -> McpToolResult { throw std::bad_alloc(); }),
            syncTool("notText", [](boost::json::object const&) { return McpToolResult{.text = NotUtf8Text, .images = {}, .isError = false}; }),
            syncTool("failsNotText", [](boost::json::object const&) -> McpToolResult { throw std::runtime_error(NotUtf8Text); }),
            syncTool(
                "noThread",
                [](boost::json::object const&) -> McpToolResult { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); }),
        };
    }
}

class McpServerTests : public ::testing::Test
{
protected:
    McpServerTests()
        : _server("kivo", "5.0.0-beta.10", "Read the documentation.", createTestTools())
    {}

    void SetUp() override { ASSERT_TRUE(_server.start(0)); }

    httplib::Result post(std::string const& body, httplib::Headers const& headers = {})
    {
        httplib::Client client("127.0.0.1", _server.getPort());
        return client.Post("/mcp", headers, body, "application/json");
    }

    std::string reply(std::string const& body)
    {
        auto result = post(body);
        EXPECT_TRUE(result);
        EXPECT_EQ(200, result->status);
        EXPECT_EQ("application/json", result->get_header_value("Content-Type"));
        return result->body;
    }

    McpServer _server;
};

TEST_F(McpServerTests, initializeAnswersProtocolServerInfoAndInstructions)
{
    struct Case
    {
        std::string params;
        std::string expectedVersion;
    };
    for (auto const& [params, expectedVersion] : std::vector<Case>{
             {R"({"protocolVersion":"2025-03-26"})", "2025-03-26"},
             {R"({"protocolVersion":"2025-11-25"})", "2025-11-25"},
             {R"({"protocolVersion":"2025-06-18"})", "2025-06-18"},
             {R"({"protocolVersion":"2024-11-05"})", "2025-11-25"},
             {R"({"protocolVersion":"2099-01-01"})", "2025-11-25"},
             {R"({"protocolVersion":""})", "2025-11-25"},
             {R"({"protocolVersion":20250326})", "2025-11-25"},
             {R"({})", "2025-11-25"},
         }) {
        EXPECT_EQ(
            R"({"jsonrpc":"2.0","id":1,"result":{"protocolVersion":")" + expectedVersion
                + R"(","capabilities":{"tools":{"listChanged":false}},"serverInfo":{"name":"kivo","version":"5.0.0-beta.10"},"instructions":"Read the documentation."}})",
            reply(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":)" + params + "}"))
            << params;
    }
}

TEST_F(McpServerTests, initializeLeavesOutEmptyInstructions)
{
    McpServer server("kivo", "1", "", {});
    EXPECT_EQ(
        R"({"jsonrpc":"2.0","id":2,"result":{"protocolVersion":"2025-11-25","capabilities":{"tools":{"listChanged":false}},"serverInfo":{"name":"kivo","version":"1"}}})",
        *server.handleMessage(R"({"jsonrpc":"2.0","id":2,"method":"initialize"})"));
}

TEST_F(McpServerTests, pingAndToolsListAreAnswered)
{
    EXPECT_EQ(R"({"jsonrpc":"2.0","id":"a","result":{}})", reply(R"({"jsonrpc":"2.0","id":"a","method":"ping"})"));

    auto list = boost::json::parse(reply(R"({"jsonrpc":"2.0","id":3,"method":"tools/list"})"));
    auto const& tools = list.at("result").at("tools").as_array();
    ASSERT_EQ(9, tools.size());
    EXPECT_EQ(R"({"name":"echo","description":"A test tool","inputSchema":{"type":"object","properties":{}}})", boost::json::serialize(tools[0]));
    EXPECT_EQ("later", tools[3].at("name"));
}

TEST_F(McpServerTests, toolCallReturnsContentItems)
{
    EXPECT_EQ(
        R"({"jsonrpc":"2.0","id":4,"result":{"content":[{"type":"text","text":"{\"a\":[1,2.5]}"}],"isError":false}})",
        reply(R"({"jsonrpc":"2.0","id":4,"method":"tools/call","params":{"name":"echo","arguments":{"a":[1,2.5]}}})"));
    EXPECT_EQ(
        R"({"jsonrpc":"2.0","id":5,"result":{"content":[{"type":"text","text":""},{"type":"image","data":"YWJj","mimeType":"image/png"},{"type":"image","data":"AP8=","mimeType":"image/jpeg"}],"isError":false}})",
        reply(R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"name":"pictures"}})"));
    EXPECT_EQ(
        R"({"jsonrpc":"2.0","id":6,"result":{"content":[{"type":"text","text":"done later"}],"isError":false}})",
        reply(R"({"jsonrpc":"2.0","id":6,"method":"tools/call","params":{"name":"later"}})"));
}

TEST_F(McpServerTests, toolFailuresAreErrorResults)
{
    EXPECT_EQ(
        R"({"jsonrpc":"2.0","id":7,"result":{"content":[{"type":"text","text":"'count' must be between 1 and 10."}],"isError":true}})",
        reply(R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"fail","arguments":{"count":11}}})"));
    EXPECT_EQ(
        R"({"jsonrpc":"2.0","id":8,"result":{"content":[{"type":"text","text":"The tool has no handler."}],"isError":true}})",
        reply(R"({"jsonrpc":"2.0","id":8,"method":"tools/call","params":{"name":"empty"}})"));
    // A shortage of memory, also for a thread, in plain words, never the library's text.
    EXPECT_EQ(
        R"({"jsonrpc":"2.0","id":9,"result":{"content":[{"type":"text","text":"There was not enough memory to complete 'noMemory'."}],"isError":true}})",
        reply(R"({"jsonrpc":"2.0","id":9,"method":"tools/call","params":{"name":"noMemory"}})"));
    EXPECT_EQ(
        R"({"jsonrpc":"2.0","id":10,"result":{"content":[{"type":"text","text":"There was not enough memory to complete 'noThread'."}],"isError":true}})",
        reply(R"({"jsonrpc":"2.0","id":10,"method":"tools/call","params":{"name":"noThread"}})"));
}

// A system that gives the server no more thread once it runs, while its threads are taken by calls that wait: a
// request whose thread cannot start is served on the reception's thread, so that a ping and the tool list are
// answered, and a call that would run or wait on a thread of its own is refused in words that name the missing
// thread, with advice that fits: to wait for the calls under way, or, with none under way, to send it again.
TEST_F(McpServerTests, withoutThreadsStateReadsAreAnsweredAndACallThatNeedsAThreadIsRefusedInWords)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto const serveWithoutThreads = [] {
        std::atomic<int> waitingCalls = 0;
        McpServer server("kivo", "1", "", {syncTool("wait", [&](boost::json::object const&) {
                             ++waitingCalls;
                             while (true) {
                                 pause();
                             }
                             return McpToolResult{};
                         })});
        if (!server.start(0)) {
            std::exit(2);
        }
        if (!refuseThreadStarts(true)) {
            std::exit(3);
        }
        auto const send = [&](std::string const& body) {
            auto connection = std::make_unique<RawConnection>(server.getPort());
            connection->send(
                "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size())
                + "\r\n\r\n" + body);
            return connection;
        };
        auto const bodyOf = [](std::string const& received) {
            auto const bodyStart = received.find("\r\n\r\n");
            return bodyStart == std::string::npos ? "no answer: " + received : received.substr(bodyStart + 4);
        };
        // Calls that wait take the threads that the server has, until one finds none and is answered.
        std::vector<std::unique_ptr<RawConnection>> waiting;
        std::string refusedCall;
        int callsUnderWay = 0;
        while (refusedCall.empty() && waiting.size() < 64) {
            auto const taken = waitingCalls.load();
            auto connection = send(R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"wait","arguments":{}}})");
            while (waitingCalls.load() == taken && !connection->hasServerEnded()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (waitingCalls.load() == taken) {
                refusedCall = bodyOf(connection->receive());
                callsUnderWay = taken;
            }
            waiting.emplace_back(std::move(connection));
        }
        auto const ping = bodyOf(send(R"({"jsonrpc":"2.0","id":1,"method":"ping"})")->receive());
        auto const list = bodyOf(send(R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})")->receive());
        auto const advice = callsUnderWay == 0 ? "). No other call is under way: send it again in a moment."
                                               : "). Send it again once some of the requests under way have been answered.";
        std::fprintf(stderr, "ping: %s\ncall: %s\n", ping.c_str(), refusedCall.c_str());
        std::exit(
            ping == R"({"jsonrpc":"2.0","id":1,"result":{}})" && list.find(R"("name":"wait")") != std::string::npos
                    && refusedCall.find(advice) != std::string::npos
                ? 0
                : 1);
    };
    EXPECT_EXIT(
        serveWithoutThreads(),
        ::testing::ExitedWithCode(0),
        "call: \\{\"jsonrpc\":\"2.0\",\"id\":3,\"error\":\\{\"code\":-32003,\"message\":\"The server is busy: the system gave no thread for this tool call "
        "\\(not enough memory or address space, or too many threads\\)\\. ");
}

TEST_F(McpServerTests, protocolErrorsGetJsonRpcErrorReplies)
{
    struct Case
    {
        std::string request;
        int status;
        std::string expected;
        httplib::Headers headers = {};
    };
    auto error = [](std::string const& id, int code, std::string const& message) {
        return R"({"jsonrpc":"2.0","id":)" + id + R"(,"error":{"code":)" + std::to_string(code) + R"(,"message":")" + message + R"("}})";
    };
    auto ping = [](std::string const& id) { return R"({"jsonrpc":"2.0","id":)" + id + R"(,"method":"ping"})"; };
    auto pong = [](std::string const& id) { return R"({"jsonrpc":"2.0","id":)" + id + R"(,"result":{}})"; };
    std::string deeplyNested = R"({"jsonrpc":"2.0","id":1,"method":"ping","params":)" + std::string(40, '[') + std::string(40, ']') + "}";
    httplib::Headers newerVersion{{"MCP-Protocol-Version", "2025-06-18"}};
    auto const badId = "The member 'id' must be a string or a number";
    for (auto const& [request, status, expected, headers] : std::vector<Case>{
             {"", 400, error("null", -32700, "Parse error")},
             {"{not json", 400, error("null", -32700, "Parse error")},
             {R"({"jsonrpc":"2.0","id":1,"method":"ping",})", 400, error("null", -32700, "Parse error")},
             {ping("1") + " // comment", 400, error("null", -32700, "Parse error")},
             {R"({"jsonrpc":"2.0","id":NaN,"method":"ping"})", 400, error("null", -32700, "Parse error")},
             {"{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"\xc3\x28\"}", 400, error("null", -32700, "Parse error")},
             {deeplyNested, 400, error("null", -32700, "Parse error")},
             {"42", 400, error("null", -32600, "Expected a single JSON-RPC message")},
             {R"({"id":1,"method":"ping"})", 400, error("1", -32600, R"(The member 'jsonrpc' must be \"2.0\")")},
             {R"({"jsonrpc":"1.0","id":1,"method":"ping"})", 400, error("1", -32600, R"(The member 'jsonrpc' must be \"2.0\")")},
             {R"({"jsonrpc":2.0,"id":1,"method":"ping"})", 400, error("1", -32600, R"(The member 'jsonrpc' must be \"2.0\")")},
             {R"({"jsonrpc":"2.0","id":1})", 400, error("1", -32600, "A JSON-RPC request needs a 'method'")},
             {R"({"jsonrpc":"2.0","params":{}})", 400, error("null", -32600, "A JSON-RPC request needs a 'method'")},
             {R"({"jsonrpc":"2.0","id":1,"method":5})", 400, error("1", -32600, "Method must be a string")},
             {ping("1"),
              400,
              error(
                  "null",
                  -32600,
                  "Unsupported protocol version '2024-11-05' in the MCP-Protocol-Version header; supported are 2025-11-25, 2025-06-18 and 2025-03-26."),
              {{"MCP-Protocol-Version", "2024-11-05"}}},
             {ping("1"), 200, pong("1"), newerVersion},
             {R"({"jsonrpc":"2.0","id":{"x":[1]},"method":"tools/destroy"})", 400, error("null", -32600, badId)},
             {R"({"jsonrpc":"2.0","id":null,"method":"ping"})", 400, error("null", -32600, badId)},
             {R"({"jsonrpc":"2.0","id":[1],"method":"ping"})", 400, error("null", -32600, badId)},
             {R"({"jsonrpc":"2.0","id":true,"method":"ping"})", 400, error("null", -32600, badId)},
             {R"({"jsonrpc":"2.0","id":1e400,"method":"ping"})", 400, error("null", -32600, badId)},
             {R"({"jsonrpc":"2.0","id":-1e400,"method":"tools/call","params":{"name":"echo"}})", 400, error("null", -32600, badId)},
             {R"({"jsonrpc":"1.0","id":false,"method":"ping"})", 400, error("null", -32600, badId)},
             {ping("1.5"), 200, pong("1.5")},
             {ping("0.1"), 200, pong("0.1")},
             {ping("1E2"), 200, pong("100")},
             {ping("18446744073709551616"), 200, pong("18446744073709551616")},
             {ping("1e300"), 200, pong("1e+300")},
             {ping("-2.5e-7"), 200, pong("-2.5e-07")},
             {ping("-7"), 200, pong("-7")},
             {ping(R"("")"), 200, pong(R"("")")},
             {R"({"jsonrpc":"2.0","id":"x","method":"Ping"})", 200, error(R"("x")", -32601, "Method not found: Ping")},
             {R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":[1]})", 200, error("2", -32602, "Missing tool name")},
             {R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":7}})", 200, error("2", -32602, "Missing tool name")},
             {R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"nothing"}})", 200, error("2", -32602, "Unknown tool: nothing")},
             {R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"echo","arguments":[]}})",
              200,
              error("2", -32602, "Tool arguments must be an object")},
         }) {
        auto result = post(request, headers);
        ASSERT_TRUE(result) << request;
        EXPECT_EQ(status, result->status) << request;
        EXPECT_EQ(expected, result->body) << request;
    }
    EXPECT_EQ(R"({"jsonrpc":"2.0","id":1,"result":{}})", reply(R"({"jsonrpc":"2.0","id":1,"method":"ping"})"));
}

// A strict client cannot read an answer that is no UTF-8: each ill-formed part of a text is answered as U+FFFD.
TEST_F(McpServerTests, answersAreUtf8WhateverTheTextsHeld)
{
    auto const replacement = std::string("\xEF\xBF\xBD");
    auto const mended = replacement + replacement + "|" + replacement + replacement + "|" + replacement + replacement + replacement + "|" + replacement
        + replacement + replacement + "|" + replacement + replacement + replacement + replacement + "|" + replacement + "(|" + replacement + "|\xC3\xBC";
    auto call = [](std::string const& tool) { return R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":")" + tool + R"("}})"; };
    EXPECT_EQ(R"({"jsonrpc":"2.0","id":1,"result":{"content":[{"type":"text","text":")" + mended + R"("}],"isError":false}})", reply(call("notText")));
    EXPECT_EQ(R"({"jsonrpc":"2.0","id":1,"result":{"content":[{"type":"text","text":")" + mended + R"("}],"isError":true}})", reply(call("failsNotText")));

    auto result = post(call("echo"), {{"MCP-Protocol-Version", "2025-\xFF\xFE"}});
    ASSERT_TRUE(result);
    EXPECT_EQ(400, result->status);
    EXPECT_NE(std::string::npos, result->body.find("Unsupported protocol version '2025-" + replacement + replacement + "'")) << result->body;
}

// A number beyond the doubles would reach a tool as an infinity, taken as the largest value of its field and
// listed as null; the call is refused naming the argument and the number as the client wrote it.
TEST_F(McpServerTests, argumentsBeyondTheDoublesAreRefusedAsGiven)
{
    auto const refusal = [](std::string const& id, std::string const& text) {
        return R"({"jsonrpc":"2.0","id":)" + id + R"(,"result":{"content":[{"type":"text","text":")" + text + R"("}],"isError":true}})";
    };
    auto const beyond = std::string(", beyond the largest number that kivo takes (1.7976931348623157e+308) in size.");
    EXPECT_EQ(
        refusal("1", "'weights[1]' is 1e400" + beyond),
        reply(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"echo","arguments":{"a":1.5,"weights":[0.5,1e400]}}})"));
    EXPECT_EQ(
        refusal("2", "'genome.nodes[0].weights[0]' is -1e400" + beyond),
        reply(R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"echo","arguments":{"genome":{"nodes":[{"weights":[-1e400]}]}}}})"));
    EXPECT_EQ(
        "[" + refusal("3", "'a' is 2E+308" + beyond) + "," + refusal("4", "'b' is -3e999" + beyond) + "]",
        reply(R"([{"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"echo","arguments":{"a":2E+308}}},)"
              R"({"jsonrpc":"2.0","id":4,"method":"tools/call","params":{"name":"echo","arguments":{"b":-3e999}}}])"));
    EXPECT_EQ(
        R"({"jsonrpc":"2.0","id":5,"result":{"content":[{"type":"text","text":"{\"a\":0,\"b\":1.7976931348623157e+308}"}],"isError":false}})",
        reply(R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"name":"echo","arguments":{"a":1e-400,"b":1.7976931348623157e308}}})"));
}

TEST_F(McpServerTests, batchesAreAnsweredOnlyInTheProtocolVersionThatHasThem)
{
    struct Case
    {
        std::string request;
        httplib::Headers headers;
        int status;
        std::string expected;
    };
    auto batch = std::string("[") + R"({"jsonrpc":"2.0","id":1,"method":"ping"},)" + R"({"jsonrpc":"2.0","method":"notifications/initialized"},)"
        + R"({"jsonrpc":"2.0","id":2,"method":"initialize"},)" + R"(7,)"
        + R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"echo","arguments":{"a":1}}}])";
    auto answers = std::string("[") + R"({"jsonrpc":"2.0","id":1,"result":{}},)"
        + R"({"jsonrpc":"2.0","id":2,"error":{"code":-32600,"message":"'initialize' must not be part of a batch"}},)"
        + R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Expected a JSON-RPC message object"}},)"
        + R"({"jsonrpc":"2.0","id":3,"result":{"content":[{"type":"text","text":"{\"a\":1}"}],"isError":false}}])";
    auto refusal = [](std::string const& version) {
        return R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Expected a single JSON-RPC message: protocol version )" + version
            + R"( has no batches"}})";
    };
    for (auto const& [request, headers, status, expected] : std::vector<Case>{
             {batch, {}, 200, answers},
             {batch, {{"MCP-Protocol-Version", "2025-03-26"}}, 200, answers},
             {batch, {{"MCP-Protocol-Version", "2025-06-18"}}, 400, refusal("2025-06-18")},
             {batch, {{"MCP-Protocol-Version", "2025-11-25"}}, 400, refusal("2025-11-25")},
             {R"([{"jsonrpc":"2.0","method":"notifications/initialized"}])", {}, 202, ""},
             {"[]", {}, 400, R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Empty batch"}})"},
         }) {
        auto result = post(request, headers);
        ASSERT_TRUE(result) << request;
        EXPECT_EQ(status, result->status) << request;
        EXPECT_EQ(expected, result->body) << request;
    }
    EXPECT_EQ(R"({"jsonrpc":"2.0","id":1,"result":{}})", reply(R"({"jsonrpc":"2.0","id":1,"method":"ping"})"));
}

TEST_F(McpServerTests, aBatchStopsRunningWhereItsAnswerWouldBeTooLargeAndKeepsTheAnswersOfWhatRan)
{
    std::atomic<int> runs = 0;
    auto tick = syncTool("tick", [&](boost::json::object const&) {
        return McpToolResult{.text = "tick " + std::to_string(++runs) + std::string(200, '.'), .images = {}, .isError = false};
    });
    McpServer server("kivo", "1", "", {tick}, 500);
    ASSERT_TRUE(server.start(0));

    auto call = [](int id) { return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":"tools/call","params":{"name":"tick"}})"; };
    std::string batch = "[";
    for (auto const& member :
         {call(1),
          call(2),
          std::string(R"({"jsonrpc":"2.0","method":"notifications/initialized"})"),
          std::string(R"({"jsonrpc":"2.0","id":3,"method":"ping"})"),
          call(4),
          call(5),
          call(6)}) {
        batch += (batch.size() > 1 ? "," : "") + member;
    }
    batch += "]";
    httplib::Client client("127.0.0.1", server.getPort());
    auto result = client.Post("/mcp", batch, "application/json");
    ASSERT_TRUE(result);
    ASSERT_EQ(200, result->status);

    // The second call passes the bound and keeps its answer; the later requests are refused unrun until even
    // their refusals would pass twice the bound.
    auto refusal = [](std::string const& id) {
        return R"({"jsonrpc":"2.0","id":)" + id
            + R"(,"error":{"code":-32000,"message":"Not run: the answer to the batch would be larger than 500 B; send the requests in smaller batches"}})";
    };
    auto answers = boost::json::parse(result->body).as_array();
    ASSERT_EQ(5, answers.size()) << result->body;
    EXPECT_EQ(1, answers[0].at("id"));
    EXPECT_EQ(2, answers[1].at("id"));
    EXPECT_FALSE(answers[1].at("result").at("isError").as_bool());
    EXPECT_EQ(refusal("3"), boost::json::serialize(answers[2]));
    EXPECT_EQ(refusal("4"), boost::json::serialize(answers[3]));
    EXPECT_EQ(
        R"({"jsonrpc":"2.0","id":null,"error":{"code":-32000,"message":"The last 2 messages of the batch were not run: the answer to the batch would be larger than 500 B; send the requests in smaller batches"}})",
        boost::json::serialize(answers[4]));
    EXPECT_EQ(2, runs);

    auto ping = client.Post("/mcp", R"({"jsonrpc":"2.0","id":7,"method":"ping"})", "application/json");
    ASSERT_TRUE(ping);
    EXPECT_EQ(R"({"jsonrpc":"2.0","id":7,"result":{}})", ping->body);
    auto smallBatch = client.Post("/mcp", std::string("[").append(call(8)).append("]"), "application/json");
    ASSERT_TRUE(smallBatch);
    EXPECT_EQ(8, boost::json::parse(smallBatch->body).as_array().at(0).at("id"));
    EXPECT_EQ(3, runs);
}

TEST_F(McpServerTests, messagesWithoutIdOrMethodGetNoReply)
{
    for (auto const& request :
         {R"({"jsonrpc":"2.0","method":"notifications/initialized"})",
          R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":99}})",
          R"({"jsonrpc":"2.0","id":1,"result":{}})",
          R"({"jsonrpc":"2.0","id":1,"error":{"code":-1,"message":"no"}})"}) {
        auto result = post(request);
        ASSERT_TRUE(result);
        EXPECT_EQ(202, result->status);
        EXPECT_TRUE(result->body.empty());
    }
}

TEST_F(McpServerTests, foreignOriginsAreRejected)
{
    struct Case
    {
        std::string origin;
        bool accepted;
    };
    for (auto const& [origin, accepted] : std::vector<Case>{
             {"http://localhost", true},
             {"https://localhost:3000", true},
             {"vscode-webview://127.0.0.1/x", true},
             {"http://[::1]:8080", true},
             {"http://[::1]", true},
             {"http://localhost:", true},
             {"http://[::1].evil.example", false},
             {"http://[::1]evil", false},
             {"http://[::1", false},
             {"http://localhost@evil.com", false},
             {"http://localhost:80@evil.com", false},
             {"http://127.0.0.1:port", false},
             {"http://127.0.0.1:123456", false},
             {"://localhost", false},
             {"http://", false},
             {"http://localhost.evil.com", false},
             {"http://localhostx:80", false},
             {"http://LOCALHOST", false},
             {"http://127.0.0.1.nip.io", false},
             {"null", false},
             {"ab", false},
             {"http://evil.com", false},
         }) {
        auto result = post(R"({"jsonrpc":"2.0","id":1,"method":"ping"})", {{"Origin", origin}});
        ASSERT_TRUE(result);
        EXPECT_EQ(accepted ? 200 : 403, result->status) << origin;
        if (!accepted) {
            EXPECT_NE(std::string::npos, result->body.find(R"("code":-32600,"message":"The server takes requests only from this machine)")) << result->body;
        }
    }
}

TEST_F(McpServerTests, methodsOtherThanPostAreNotAllowed)
{
    httplib::Client client("127.0.0.1", _server.getPort());
    for (auto const& result : {client.Get("/mcp"), client.Delete("/mcp"), client.Put("/mcp"), client.Patch("/mcp"), client.Options("/mcp")}) {
        ASSERT_TRUE(result);
        EXPECT_EQ(405, result->status);
        EXPECT_EQ("POST", result->get_header_value("Allow"));
        EXPECT_NE(std::string::npos, result->body.find("The server takes only POST requests at /mcp.")) << result->body;
    }
}

TEST_F(McpServerTests, oversizedBodiesAreRefusedAndTheServerGoesOn)
{
    auto result = post(std::string(17 * 1024 * 1024, ' '));
    ASSERT_TRUE(result);
    EXPECT_EQ(413, result->status);
    EXPECT_EQ(R"({"jsonrpc":"2.0","id":1,"result":{}})", reply(R"({"jsonrpc":"2.0","id":1,"method":"ping"})"));
}

TEST_F(McpServerTests, impossibleContentLengthsAreRefusedWithoutWaitingForTheBody)
{
    struct Case
    {
        std::string contentLength;
        std::string statusLine;
    };
    for (auto const& [contentLength, statusLine] : std::vector<Case>{
             {"-1", "HTTP/1.1 400 "},
             {"12abc", "HTTP/1.1 400 "},
             {"", "HTTP/1.1 411 "},
             {"none", "HTTP/1.1 411 "},
             {"18446744073709551616", "HTTP/1.1 413 "},
             {"99999999999999999999999", "HTTP/1.1 413 "},
             {"1000000000", "HTTP/1.1 413 "},
         }) {
        RawConnection connection(_server.getPort());
        auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(connection.send(contentLength == "none" ? "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n{}" : postHeader(contentLength)));
        auto answer = connection.receive();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000)) << contentLength;
        EXPECT_TRUE(answer.starts_with(statusLine)) << contentLength << ": " << answer;
    }
    EXPECT_EQ(R"({"jsonrpc":"2.0","id":1,"result":{}})", reply(R"({"jsonrpc":"2.0","id":1,"method":"ping"})"));
}

// Headers that the HTTP layer cannot read are refused with 400 and a JSON-RPC error that says why, and the client,
// still sending its header when the answer starts, gets to send all of it and read the answer.
TEST_F(McpServerTests, headersBeyondTheLimitsAreRefusedInWords)
{
    auto const ping = std::string(R"({"jsonrpc":"2.0","id":1,"method":"ping"})");
    std::string tenLongFields;
    for (int field = 0; field < 10; ++field) {
        tenLongFields += "X-Field-" + std::to_string(field) + ": " + std::string(8000, 'x') + "\r\n";
    }
    for (auto const& [name, fields] : std::vector<std::pair<std::string, std::string>>{
             {"a range of 1 MB", "Range: bytes=" + std::string(1024 * 1024, '0') + "-1\r\n"},
             {"a multipart boundary of 100 KB", "Content-Type: multipart/form-data; boundary=" + std::string(100 * 1024, 'b') + "\r\n"},
             {"ten fields of 8 KB", tenLongFields},
         }) {
        RawConnection connection(_server.getPort());
        EXPECT_TRUE(
            connection.send("POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\n" + fields + "Content-Length: " + std::to_string(ping.size()) + "\r\n\r\n" + ping))
            << name;
        auto const answer = connection.receive();
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 400 ")) << name << ": " << answer.substr(0, 200);
        EXPECT_TRUE(answer.ends_with(R"(}})")) << name << ": " << answer.substr(0, 400);
        EXPECT_NE(std::string::npos, answer.find(R"("error":{"code":-32600,"message":"The server could not read this request.)")) << name << ": " << answer;
    }
    EXPECT_EQ(R"({"jsonrpc":"2.0","id":1,"result":{}})", reply(R"({"jsonrpc":"2.0","id":1,"method":"ping"})"));
}

TEST_F(McpServerTests, slowClientsDoNotHoldUpThePing)
{
    std::vector<std::unique_ptr<RawConnection>> slowClients;
    for (int i = 0; i < 40; ++i) {
        slowClients.emplace_back(std::make_unique<RawConnection>(_server.getPort()));
        ASSERT_TRUE(slowClients.back()->send(postHeader("100") + R"({"jsonrpc":"2.0",)"));
    }
    for (int i = 0; i < 3; ++i) {
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(R"({"jsonrpc":"2.0","id":1,"result":{}})", reply(R"({"jsonrpc":"2.0","id":1,"method":"ping"})"));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    }

    // A client that stays silent is answered with 400 after the read time-out, and its thread is free again.
    auto start = std::chrono::steady_clock::now();
    auto answer = slowClients.front()->receive();
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 400 ")) << answer;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2900));
}

// Hundreds of clients that send a byte a second, or nothing, hold neither a thread nor the others up: each is
// answered and closed by its deadline, counted from its first byte (for the body, from the end of the header sent
// at once); one that sends nothing is told that no request came.
TEST_F(McpServerTests, tricklingAndSilentClientsAreClosedByTheirDeadlineWhileOthersAreAnswered)
{
    struct Case
    {
        std::string name;
        int connections;
        std::string sentAtOnce;
        std::string trickled;  // a byte a second
        std::string answerStart;
        std::chrono::milliseconds closedBy;
    };
    auto const header = postHeader("100");
    std::vector<Case> const cases = {
        {"body", 70, header, std::string(100, ' '), "HTTP/1.1 400 ", std::chrono::milliseconds(2000)},
        {"header", 200, header.substr(0, 1), header.substr(1), "HTTP/1.1 400 ", std::chrono::milliseconds(4000)},
        {"silent", 70, "", "", "HTTP/1.1 408 ", std::chrono::milliseconds(4000)},
    };
    auto const slack = std::chrono::milliseconds(1000);

    auto start = std::chrono::steady_clock::now();
    std::vector<std::vector<std::unique_ptr<RawConnection>>> connections(cases.size());
    for (size_t caseIndex = 0; caseIndex < cases.size(); ++caseIndex) {
        for (int i = 0; i < cases[caseIndex].connections; ++i) {
            connections[caseIndex].emplace_back(std::make_unique<RawConnection>(_server.getPort()));
            if (!cases[caseIndex].sentAtOnce.empty()) {
                ASSERT_TRUE(connections[caseIndex].back()->send(cases[caseIndex].sentAtOnce)) << cases[caseIndex].name;
            }
        }
    }
    std::atomic<bool> stopTrickling = false;
    std::thread trickling([&] {
        for (size_t byte = 0; byte < 8 && !stopTrickling; ++byte) {
            for (int slice = 0; slice < 20 && !stopTrickling; ++slice) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            for (size_t caseIndex = 0; caseIndex < cases.size(); ++caseIndex) {
                if (byte < cases[caseIndex].trickled.size()) {
                    for (auto const& connection : connections[caseIndex]) {
                        connection->send(cases[caseIndex].trickled.substr(byte, 1));
                    }
                }
            }
        }
    });

    for (int i = 0; i < 3; ++i) {
        auto pingStart = std::chrono::steady_clock::now();
        EXPECT_EQ(R"({"jsonrpc":"2.0","id":1,"result":{}})", reply(R"({"jsonrpc":"2.0","id":1,"method":"ping"})"));
        EXPECT_LT(std::chrono::steady_clock::now() - pingStart, std::chrono::milliseconds(1000));
    }

    // In the order of the deadlines, so that a connection is looked at no later than it closes.
    for (size_t caseIndex = 0; caseIndex < cases.size(); ++caseIndex) {
        auto const& testCase = cases[caseIndex];
        for (auto const& connection : connections[caseIndex]) {
            auto answer = connection->receive();
            EXPECT_TRUE(connection->isClosedByServer()) << testCase.name;
            EXPECT_TRUE(answer.starts_with(testCase.answerStart)) << testCase.name << ": " << answer;
            EXPECT_NE(std::string::npos, answer.find(R"("error":{"code":-32600,"message":")")) << testCase.name << ": " << answer;
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, testCase.closedBy + slack) << testCase.name;
    }
    stopTrickling = true;
    trickling.join();
}

// Clients that ask for answers larger than the socket buffers and then read nothing, more of them than there
// are threads to serve requests, hold no thread: all their answers start, and the ping is answered, while the
// connections of all of them are still open. A request that waited for a thread held by a stalled client could
// only start once that client's deadline had closed its connection, so the order shows the fault, not a clock.
TEST_F(McpServerTests, slowReadersOfLargeAnswersDoNotHoldUpThePing)
{
    // A tool answered at once takes no room among the calls: the threads are the bound, one for the call and
    // the 32 beyond the calls, and there are twice as many slow readers.
    McpCallLimits constexpr CallLimits{.maxCalls = 1, .maxCallsPerSession = 1};
    auto constexpr SlowReaders = 66;
    auto const largeText = std::string(1024 * 1024, 'x');
    auto largeTool = syncTool("large", [&](boost::json::object const&) { return McpToolResult{.text = largeText, .images = {}, .isError = false}; });
    largeTool.answeredAtOnce = true;
    McpServer server("kivo", "1", "", {largeTool}, McpServer::DefaultMaxBatchAnswerBytes, CallLimits);
    ASSERT_TRUE(server.start(0));
    auto const call = std::string(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"large"}})");
    std::vector<std::unique_ptr<RawConnection>> slowReaders;
    for (int i = 0; i < SlowReaders; ++i) {
        slowReaders.emplace_back(std::make_unique<RawConnection>(server.getPort(), 4096));
        ASSERT_TRUE(slowReaders.back()->send(postHeader(std::to_string(call.size())) + call));
    }
    // Generous, to catch a hang only.
    auto const statusLine = std::string("HTTP/1.1 200 OK\r\n");
    for (auto const& reader : slowReaders) {
        ASSERT_EQ(statusLine, reader->receiveStart(statusLine.size(), std::chrono::seconds(60)));
    }

    httplib::Client client("127.0.0.1", server.getPort());
    client.set_read_timeout(std::chrono::seconds(60));
    for (int i = 0; i < 3; ++i) {
        auto result = client.Post("/mcp", R"({"jsonrpc":"2.0","id":1,"method":"ping"})", "application/json");
        ASSERT_TRUE(result);
        EXPECT_EQ(R"({"jsonrpc":"2.0","id":1,"result":{}})", result->body);
    }
    for (size_t i = 0; i < slowReaders.size(); ++i) {
        EXPECT_FALSE(slowReaders[i]->hasServerEnded()) << "slow reader " << i << " was closed before the ping was answered";
    }
    auto answer = slowReaders.front()->receive();
    EXPECT_NE(std::string::npos, answer.find(largeText)) << answer.size() << " bytes";
}

namespace
{
    // Waits until it is cancelled or a second has passed and says which.
    McpTool createWaitingTool(std::atomic<int>& started)
    {
        return McpTool{
            .name = "wait",
            .category = {},
            .description = "Waits until it is cancelled",
            .inputSchema = McpArguments::createToolInputSchema({}, {}),
            .handler =
                [&started](boost::json::object const&) {
                    auto cancellation = McpCallCancellation::current();
                    ++started;
                    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
                    while (!cancellation->isRequested() && std::chrono::steady_clock::now() < deadline) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                    return McpToolResult{.text = cancellation->isRequested() ? "cancelled" : "not cancelled", .images = {}, .isError = false};
                },
            .asyncHandler = {}};
    }
}

TEST_F(McpServerTests, aCancellationReachesTheCallItNames)
{
    std::atomic<int> started = 0;
    McpServer server("kivo", "1", "", {createWaitingTool(started)});
    ASSERT_TRUE(server.start(0));
    auto call = std::async(std::launch::async, [port = server.getPort()] {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(10);
        auto result = client.Post("/mcp", R"({"jsonrpc":"2.0","id":"call-1","method":"tools/call","params":{"name":"wait"}})", "application/json");
        return result ? result->body : "no reply";
    });
    while (started == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    httplib::Client client("127.0.0.1", server.getPort());
    for (auto const& notification :
         {R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":1}})",
          R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":"call-1","reason":"timed out"}})"}) {
        auto result = client.Post("/mcp", notification, "application/json");
        ASSERT_TRUE(result);
        EXPECT_EQ(202, result->status);
    }
    EXPECT_EQ(R"({"jsonrpc":"2.0","id":"call-1","result":{"content":[{"type":"text","text":"cancelled"}],"isError":false}})", call.get());
}

namespace
{
    // What the calls of the slow tool did: each takes a second unless it is cancelled.
    struct SlowCallRecord
    {
        std::atomic<int> started = 0;
        std::atomic<int> cancelled = 0;
        std::atomic<int> finished = 0;
    };

    McpTool createSlowTool(SlowCallRecord& record)
    {
        return syncTool("slow", [&record](boost::json::object const&) {
            auto cancellation = McpCallCancellation::current();
            ++record.started;
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
            while (!cancellation->isRequested() && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            record.cancelled += cancellation->isRequested() ? 1 : 0;
            ++record.finished;
            return McpToolResult{.text = "slow", .images = {}, .isError = false};
        });
    }

    bool waitFor(std::function<bool()> const& condition)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }

    std::string toolCall(int id, std::string const& name)
    {
        return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":"tools/call","params":{"name":")" + name + R"("}})";
    }
}

TEST_F(McpServerTests, aRunningCallIsCancelledWhenItsClientLeaves)
{
    SlowCallRecord record;
    McpServer server("kivo", "1", "", {createSlowTool(record)});
    ASSERT_TRUE(server.start(0));
    auto const body = toolCall(1, "slow");
    int calls = 0;
    for (auto leaving : {RawConnection::Leaving::Close, RawConnection::Leaving::HalfClose, RawConnection::Leaving::Reset}) {
        ++calls;
        RawConnection connection(server.getPort());
        ASSERT_TRUE(connection.send(postHeader(std::to_string(body.size())) + body));
        ASSERT_TRUE(waitFor([&] { return record.started == calls; }));
        connection.leave(leaving);
        ASSERT_TRUE(waitFor([&] { return record.finished == calls; }));
        EXPECT_EQ(calls, record.cancelled) << "leaving " << static_cast<int>(leaving);
    }
}

// The calls of a batch run one after another: those after the client has left never start. A tool answered
// at once, last in the batch, tells that the batch has been worked through.
TEST_F(McpServerTests, theCallsOfABatchWhoseClientHasLeftAreNotRun)
{
    SlowCallRecord record;
    std::promise<void> batchEnd;
    auto marker = syncTool("marker", [&batchEnd](boost::json::object const&) {
        batchEnd.set_value();
        return McpToolResult{.text = "", .images = {}, .isError = false};
    });
    marker.answeredAtOnce = true;
    McpServer server("kivo", "1", "", {createSlowTool(record), marker});
    ASSERT_TRUE(server.start(0));

    std::string body = "[";
    for (auto const& call : {toolCall(1, "slow"), toolCall(2, "slow"), toolCall(3, "slow"), toolCall(4, "marker")}) {
        body += (body.size() > 1 ? "," : "") + call;
    }
    body += "]";
    RawConnection connection(server.getPort());
    ASSERT_TRUE(connection.send(postHeader(std::to_string(body.size())) + body));
    ASSERT_TRUE(waitFor([&] { return record.started == 1; }));
    connection.leave(RawConnection::Leaving::Close);
    ASSERT_EQ(std::future_status::ready, batchEnd.get_future().wait_for(std::chrono::seconds(10)));
    EXPECT_EQ(1, record.started);
    EXPECT_EQ(1, record.cancelled);
}

TEST_F(McpServerTests, callsBeyondTheLimitsAreRefusedAtOnceAsBusy)
{
    std::atomic<int> started = 0;
    std::promise<void> release;
    auto released = release.get_future().share();
    auto held = syncTool("held", [&started, released](boost::json::object const&) {
        ++started;
        released.wait();
        return McpToolResult{.text = "held", .images = {}, .isError = false};
    });
    auto atOnce = syncTool("at_once", [](boost::json::object const&) { return McpToolResult{.text = "at once", .images = {}, .isError = false}; });
    atOnce.answeredAtOnce = true;
    McpServer server("kivo", "1", "", {held, atOnce}, McpServer::DefaultMaxBatchAnswerBytes, McpCallLimits{.maxCalls = 3, .maxCallsPerSession = 2});
    ASSERT_TRUE(server.start(0));

    auto post = [port = server.getPort()](std::string const& session, std::string const& body) {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(10);
        auto headers = session.empty() ? httplib::Headers{} : httplib::Headers{{"Mcp-Session-Id", session}};
        auto result = client.Post("/mcp", headers, body, "application/json");
        return result ? result->body : std::string("no reply");
    };
    auto busy = [](int id, std::string const& message) {
        return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"error":{"code":-32003,"message":")" + message
            + R"( Send the call again once some of them have been answered."}})";
    };
    auto heldAnswer = [](int id) {
        return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"result":{"content":[{"type":"text","text":"held"}],"isError":false}})";
    };

    std::vector<std::future<std::string>> holding;
    for (int id = 1; id <= 2; ++id) {
        holding.emplace_back(std::async(std::launch::async, post, "session-a", toolCall(id, "held")));
    }
    ASSERT_TRUE(waitFor([&] { return started == 2; }));
    EXPECT_EQ(
        busy(3, "The server is busy with 2 calls of this session waiting for their turn or running (2 in all), the most it takes from one session."),
        post("session-a", toolCall(3, "held")));

    holding.emplace_back(std::async(std::launch::async, post, "", toolCall(4, "held")));
    ASSERT_TRUE(waitFor([&] { return started == 3; }));
    auto const full = std::string("The server is busy with 3 calls waiting for their turn or running, the most it takes at once.");
    EXPECT_EQ(busy(5, full), post("session-b", toolCall(5, "held")));
    EXPECT_EQ(busy(6, full), post("", toolCall(6, "held")));
    EXPECT_EQ(R"({"jsonrpc":"2.0","id":7,"result":{}})", post("session-a", R"({"jsonrpc":"2.0","id":7,"method":"ping"})"));
    EXPECT_EQ(R"({"jsonrpc":"2.0","id":8,"result":{"content":[{"type":"text","text":"at once"}],"isError":false}})", post("session-a", toolCall(8, "at_once")));

    release.set_value();
    EXPECT_EQ(heldAnswer(1), holding[0].get());
    EXPECT_EQ(heldAnswer(2), holding[1].get());
    EXPECT_EQ(heldAnswer(4), holding[2].get());
    EXPECT_EQ(heldAnswer(9), post("session-a", toolCall(9, "held")));
    EXPECT_EQ(3 + 1, started);
}

TEST_F(McpServerTests, argumentsThatAClosedSchemaDoesNotListAreRefused)
{
    McpTool counting{
        .name = "count",
        .category = {},
        .description = "Takes a count",
        .inputSchema = McpArguments::createToolInputSchema({{"count", McpArguments::createIntegerProperty("c")}}, {}),
        .handler = [](boost::json::object const&) { return McpToolResult{.text = "ran", .images = {}, .isError = false}; },
        .asyncHandler = {}};
    McpServer server("kivo", "1", "", {counting});
    EXPECT_EQ(
        R"({"jsonrpc":"2.0","id":1,"result":{"content":[{"type":"text","text":"Unknown argument 'cont', allowed are: count."}],"isError":true}})",
        *server.handleMessage(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"count","arguments":{"cont":50}}})"));
    EXPECT_EQ(
        R"({"jsonrpc":"2.0","id":1,"result":{"content":[{"type":"text","text":"ran"}],"isError":false}})",
        *server.handleMessage(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"count","arguments":{"count":50}}})"));
    EXPECT_EQ(
        R"({"jsonrpc":"2.0","id":1,"result":{"content":[{"type":"text","text":"{\"anything\":1}"}],"isError":false}})",
        reply(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"echo","arguments":{"anything":1}}})"));
}

TEST_F(McpServerTests, portsAreBoundOnLoopbackOnly)
{
    auto port = _server.getPort();
    EXPECT_GT(port, 0);
    EXPECT_EQ("http://127.0.0.1:" + std::to_string(port) + "/mcp", McpServer::getUrl(port));

    McpServer second("kivo", "1", "", {});
    EXPECT_FALSE(second.start(port));
    EXPECT_EQ(0, second.getPort());

    _server.stop();
    EXPECT_EQ(0, _server.getPort());
    httplib::Client client("127.0.0.1", port);
    EXPECT_FALSE(client.Post("/mcp", "{}", "application/json"));

    EXPECT_TRUE(_server.start(port));
    EXPECT_EQ(port, _server.getPort());
}

TEST_F(McpServerTests, hostsOtherThanLoopbackAreRejected)
{
    struct Case
    {
        std::string host;
        bool accepted;
    };
    for (auto const& [host, accepted] : std::vector<Case>{
             {"127.0.0.1", true},
             {"127.0.0.1:8765", true},
             {"localhost:8765", true},
             {"LOCALHOST:8765", true},
             {"LocalHost", true},
             {"[::1]:8765", true},
             {"evil.example", false},
             {"evil.example:8765", false},
             {"localhost.evil.example", false},
             {"127.0.0.1.nip.io:8765", false},
             {"localhost@evil.example", false},
             {"[::1]evil", false},
         }) {
        auto result = post(R"({"jsonrpc":"2.0","id":1,"method":"ping"})", {{"Host", host}});
        ASSERT_TRUE(result) << host;
        EXPECT_EQ(accepted ? 200 : 403, result->status) << host;
    }
}

TEST_F(McpServerTests, anHttp11RequestNeedsExactlyOneHostHeader)
{
    struct Case
    {
        std::string version;
        std::string hostLines;
        std::string statusLine;
    };
    for (auto const& [version, hostLines, statusLine] : std::vector<Case>{
             {"HTTP/1.1", "", "HTTP/1.1 400 "},
             {"HTTP/1.1", "Host: 127.0.0.1\r\nHost: evil.example\r\n", "HTTP/1.1 400 "},
             {"HTTP/1.1", "Host: evil.example\r\nHost: 127.0.0.1\r\n", "HTTP/1.1 400 "},
             {"HTTP/1.1", "Host: localhost\r\nhost: localhost\r\n", "HTTP/1.1 400 "},
             {"HTTP/1.1", "host: LOCALHOST\r\n", "HTTP/1.1 200 "},
             {"HTTP/1.0", "", "HTTP/1.1 200 "},
             {"HTTP/1.0", "Host: evil.example\r\n", "HTTP/1.1 403 "},
             {"HTTP/1.0", "Host: 127.0.0.1\r\nHost: 127.0.0.1\r\n", "HTTP/1.1 400 "},
         }) {
        std::string body = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";
        RawConnection connection(_server.getPort());
        ASSERT_TRUE(connection.send(
            "POST /mcp " + version + "\r\n" + hostLines + "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n"
            + body));
        auto answer = connection.receive();
        EXPECT_TRUE(answer.starts_with(statusLine)) << version << " " << hostLines << ": " << answer;
        EXPECT_EQ(statusLine == "HTTP/1.1 200 ", answer.ends_with(R"({"jsonrpc":"2.0","id":1,"result":{}})")) << version << " " << hostLines;
    }
}

// A client that shuts down its sending side after its request says that it waits for nothing more, as proxies
// take it: it still gets an answer, but no tool runs for it.
TEST_F(McpServerTests, aClientThatHalfClosesAfterItsRequestGetsAnAnswerButNoToolRunsForIt)
{
    auto tool = [](std::string const& name) { return R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":")" + name + R"(","arguments":{}}})"; };
    auto const notRun = std::string(
        R"({"jsonrpc":"2.0","id":3,"result":{"content":[{"type":"text","text":"The call was not run: its client had left."}],"isError":true}})");
    struct Case
    {
        std::string body;
        std::string answerEnd;
    };
    for (auto const& [body, answerEnd] : std::vector<Case>{
             {R"({"jsonrpc":"2.0","id":1,"method":"ping"})", R"({"jsonrpc":"2.0","id":1,"result":{}})"},
             {tool("echo"), notRun},
             {tool("later"), notRun},
         }) {
        RawConnection connection(_server.getPort());
        ASSERT_TRUE(connection.sendWithEnd(postHeader(std::to_string(body.size())) + body));
        auto answer = connection.receive();
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 ")) << body << ": " << answer;
        EXPECT_TRUE(answer.ends_with(answerEnd)) << body << ": " << answer;
    }
}

TEST_F(McpServerTests, chunkedBodiesHaveTheSizeLimitToo)
{
    struct Case
    {
        size_t chunks;
        size_t chunkSizeBytes;
        int status;
    };
    for (auto const& [chunks, chunkSizeBytes, status] : std::vector<Case>{
             {40, 1024 * 1024, 413},
             {17, 1024 * 1024, 413},
             {1, 17 * 1024 * 1024, 413},
             {16, 1024 * 1024 - 64, 200},
         }) {
        httplib::Client client("127.0.0.1", _server.getPort());
        auto ping = std::string(R"({"jsonrpc":"2.0","id":1,"method":"ping"})");
        auto result = client.Post(
            "/mcp",
            [&](size_t, httplib::DataSink& sink) {
                std::string spaces(chunkSizeBytes, ' ');
                for (size_t chunk = 0; chunk < chunks && sink.is_writable(); ++chunk) {
                    sink.write(spaces.data(), spaces.size());
                }
                sink.write(ping.data(), ping.size());
                sink.done();
                return true;
            },
            "application/json");
        ASSERT_TRUE(result) << chunks << " x " << chunkSizeBytes;
        EXPECT_EQ(status, result->status) << chunks << " x " << chunkSizeBytes;
        if (status == 200) {
            EXPECT_EQ(R"({"jsonrpc":"2.0","id":1,"result":{}})", result->body);
        }
    }
}

namespace
{
    std::string startSession(int port)
    {
        httplib::Client client("127.0.0.1", port);
        auto result = client.Post("/mcp", R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-11-25"}})", "application/json");
        return result ? result->get_header_value("Mcp-Session-Id") : std::string();
    }
}

TEST_F(McpServerTests, initializeStartsASessionOfItsOwn)
{
    auto first = startSession(_server.getPort());
    auto second = startSession(_server.getPort());
    EXPECT_EQ(32, first.size());
    EXPECT_TRUE(std::ranges::all_of(first, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; })) << first;
    EXPECT_NE(first, second);

    auto result = post(R"({"jsonrpc":"2.0","id":1,"method":"ping"})", {{"Mcp-Session-Id", first}});
    ASSERT_TRUE(result);
    EXPECT_EQ(200, result->status);
    EXPECT_FALSE(result->has_header("Mcp-Session-Id"));
}

TEST_F(McpServerTests, aCancellationReachesOnlyTheCallsOfItsSession)
{
    std::atomic<int> started = 0;
    McpServer server("kivo", "1", "", {createWaitingTool(started)});
    ASSERT_TRUE(server.start(0));
    auto sessionA = startSession(server.getPort());
    auto sessionB = startSession(server.getPort());

    struct RunningCall
    {
        std::string session;
        std::string id;
    };
    std::vector<RunningCall> const calls = {{sessionA, "2"}, {sessionB, "2"}, {"", "2"}, {sessionA, R"("2")"}};
    struct Case
    {
        std::string session;
        std::string requestId;
        std::vector<std::string> expected;
    };
    for (auto const& [session, requestId, expected] : std::vector<Case>{
             {sessionA, "2", {"cancelled", "not cancelled", "not cancelled", "not cancelled"}},
             {"", "2", {"not cancelled", "not cancelled", "cancelled", "not cancelled"}},
             {"unknown-session", "2", {"not cancelled", "not cancelled", "not cancelled", "not cancelled"}},
         }) {
        started = 0;
        std::vector<std::future<std::string>> replies;
        for (auto const& call : calls) {
            replies.emplace_back(std::async(std::launch::async, [port = server.getPort(), call] {
                httplib::Client client("127.0.0.1", port);
                client.set_read_timeout(10);
                httplib::Headers headers;
                if (!call.session.empty()) {
                    headers.emplace("Mcp-Session-Id", call.session);
                }
                auto result = client.Post(
                    "/mcp", headers, R"({"jsonrpc":"2.0","id":)" + call.id + R"(,"method":"tools/call","params":{"name":"wait"}})", "application/json");
                return result ? std::string(boost::json::parse(result->body).at("result").at("content").at(0).at("text").as_string()) : "no reply";
            }));
        }
        while (started < static_cast<int>(calls.size())) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        httplib::Headers headers;
        if (!session.empty()) {
            headers.emplace("Mcp-Session-Id", session);
        }
        httplib::Client client("127.0.0.1", server.getPort());
        auto result = client.Post(
            "/mcp", headers, R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":)" + requestId + "}}", "application/json");
        ASSERT_TRUE(result);
        EXPECT_EQ(202, result->status);
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(expected[i], replies[i].get()) << "cancelled " << requestId << " of '" << session << "', call " << i;
        }
    }
}

TEST_F(McpServerTests, aCallThatAsksForProgressIsAnsweredAsAnEventStream)
{
    McpTool counting{
        .name = "count",
        .category = {},
        .description = "Reports three steps",
        .inputSchema = McpArguments::createToolInputSchema({}, {}),
        .handler =
            [](boost::json::object const&) {
                auto call = McpCallCancellation::current();
                for (uint64_t step = 1; step <= 3; ++step) {
                    call->reportProgress(step, 3);
                }
                return McpToolResult{.text = call->isProgressWanted() ? "reported" : "not asked", .images = {}, .isError = false};
            },
        .asyncHandler = {}};
    McpServer server("kivo", "1", "", {counting});
    ASSERT_TRUE(server.start(0));

    auto progress = [](std::string const& token, int step) {
        return "event: message\ndata: {\"jsonrpc\":\"2.0\",\"method\":\"notifications/progress\",\"params\":{\"progressToken\":" + token
            + ",\"progress\":" + std::to_string(step) + ",\"total\":3}}\n\n";
    };
    auto answer = [](std::string const& text) {
        return R"({"jsonrpc":"2.0","id":1,"result":{"content":[{"type":"text","text":")" + text + R"("}],"isError":false}})";
    };
    struct Case
    {
        std::string meta;
        std::string accept;
        std::string contentType;
        std::string body;
    };
    auto const both = "application/json, text/event-stream";
    for (auto const& [meta, accept, contentType, body] : std::vector<Case>{
             {R"({"progressToken":"p1"})",
              both,
              "text/event-stream",
              progress(R"("p1")", 1) + progress(R"("p1")", 2) + progress(R"("p1")", 3) + "event: message\ndata: " + answer("reported") + "\n\n"},
             {R"({"progressToken":7})",
              both,
              "text/event-stream",
              progress("7", 1) + progress("7", 2) + progress("7", 3) + "event: message\ndata: " + answer("reported") + "\n\n"},
             {R"({"progressToken":"p1"})", "application/json", "application/json", answer("not asked")},
             {R"({"progressToken":true})", both, "application/json", answer("not asked")},
             {R"({})", both, "application/json", answer("not asked")},
         }) {
        httplib::Client client("127.0.0.1", server.getPort());
        auto result = client.Post(
            "/mcp",
            {{"Accept", accept}},
            R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"count","_meta":)" + meta + "}}",
            "application/json");
        ASSERT_TRUE(result) << meta;
        EXPECT_EQ(200, result->status) << meta;
        EXPECT_EQ(contentType, result->get_header_value("Content-Type")) << meta;
        EXPECT_EQ(body, result->body) << meta;
    }
}

namespace
{
    size_t constexpr MiB = 1024 * 1024;

    // A tool list of a mebibyte, so that a batch of lists makes a large answer whose bytes the lists share.
    std::vector<McpTool> createLargeListTools()
    {
        auto described = syncTool("described", [](boost::json::object const&) { return McpToolResult{}; });
        described.description = std::string(MiB, 'd');
        auto state = syncTool("state", [](boost::json::object const&) { return McpToolResult{.text = "time step 7", .images = {}, .isError = false}; });
        state.answeredAtOnce = true;
        return {described, state};
    }

    std::unique_ptr<McpServer> startLargeListServer(McpLoadLimits const& loadLimits)
    {
        auto server = std::make_unique<McpServer>(
            "kivo", "1", "", createLargeListTools(), McpServer::DefaultMaxBatchAnswerBytes, McpServer::DefaultCallLimits, loadLimits);
        return server->start(0) ? std::move(server) : nullptr;
    }

    std::string createListBatch(int count)
    {
        std::string batch = "[";
        for (int id = 1; id <= count; ++id) {
            batch += (id > 1 ? "," : "") + std::string(R"({"jsonrpc":"2.0","id":)") + std::to_string(id) + R"(,"method":"tools/list"})";
        }
        return batch + "]";
    }

    // Sends the request and reads no more than the status line, so that the answer waits at the server.
    std::unique_ptr<RawConnection> startSlowReader(int port, std::string const& body, std::string& statusLine)
    {
        auto reader = std::make_unique<RawConnection>(port, 4096);
        EXPECT_TRUE(reader->send(postHeader(std::to_string(body.size())) + body));
        statusLine = reader->receiveStart(std::string("HTTP/1.1 200 OK\r\n").size(), std::chrono::seconds(10));
        return reader;
    }

}

// Slow readers hold their large answers up to the bound of the waiting bytes; beyond it a large answer is
// refused at once as busy, while small answers such as a state read still find room. Once the readers have
// left, large answers fit again.
TEST_F(McpServerTests, largeAnswersBeyondTheBoundOfWaitingBytesAreRefusedAsBusyWhileSmallOnesAreAnswered)
{
    // Three answers of two lists fit, even where the kernel has taken none of their bytes; a fourth does not,
    // even where it has taken a quarter of a mebibyte of each.
    auto const serverPointer = startLargeListServer(McpLoadLimits{.maxConnections = 16, .maxWaitingAnswerBytes = 7 * MiB});
    ASSERT_TRUE(serverPointer);
    auto& server = *serverPointer;
    auto const batch = createListBatch(2);

    std::vector<std::unique_ptr<RawConnection>> readers;
    std::vector<std::string> statusLines;
    for (int i = 0; i < 5; ++i) {
        std::string statusLine;
        readers.emplace_back(startSlowReader(server.getPort(), batch, statusLine));
        statusLines.push_back(statusLine);
    }
    auto const ok = std::string("HTTP/1.1 200 OK\r\n");
    auto const busy = std::string("HTTP/1.1 503 Serv");
    EXPECT_EQ((std::vector<std::string>{ok, ok, ok, busy, busy}), statusLines);
    // What waits depends on what the kernel has taken.
    auto refusal = readers[3]->receive();
    EXPECT_TRUE(std::regex_search(
        refusal,
        std::regex(R"(\r\n\r\n\{"jsonrpc":"2.0","id":null,"error":\{"code":-32003,"message":"The server is busy: answers of [56](\.\d)? MB wait for )"
                   R"(their clients, and this answer of 2 MB does not fit beside them in the 7 MB that the server holds for large answers\. The )"
                   R"(request was handled, but its answer is not sent: send it again once some of them have been read\."\}\}$)")))
        << refusal;

    httplib::Client client("127.0.0.1", server.getPort());
    auto state = client.Post("/mcp", toolCall(1, "state"), "application/json");
    ASSERT_TRUE(state);
    EXPECT_EQ(R"({"jsonrpc":"2.0","id":1,"result":{"content":[{"type":"text","text":"time step 7"}],"isError":false}})", state->body);

    // The server closes a connection only once it has released its bytes: read to the end, the answers have left.
    auto const expectedAnswer = "\r\n\r\n" + *server.handleMessage(batch);
    for (int i = 0; i < 3; ++i) {
        auto const answer = readers[i]->receive();
        EXPECT_TRUE(readers[i]->isClosedByServer()) << "reader " << i;
        EXPECT_TRUE(answer.ends_with(expectedAnswer)) << "reader " << i << ": " << answer.size() << " bytes";
    }
    readers.clear();
    std::string statusLine;
    auto reader = startSlowReader(server.getPort(), batch, statusLine);
    EXPECT_EQ(ok, statusLine);
}

// A connection beyond the limit is refused as it comes, before its request is read, with an answer that says
// why; once one of the others has closed, a new one is served.
TEST_F(McpServerTests, connectionsBeyondTheLimitAreRefusedAtOnceAsBusy)
{
    auto const serverPointer = startLargeListServer(McpLoadLimits{.maxConnections = 4, .maxWaitingAnswerBytes = 256 * MiB});
    ASSERT_TRUE(serverPointer);
    auto& server = *serverPointer;
    // Each holds its connection for as long as its answer of 20 MiB may take: 25 s.
    std::vector<std::unique_ptr<RawConnection>> holders;
    for (int i = 0; i < 4; ++i) {
        std::string statusLine;
        holders.emplace_back(startSlowReader(server.getPort(), createListBatch(20), statusLine));
        ASSERT_EQ("HTTP/1.1 200 OK\r\n", statusLine);
    }

    auto const ping = std::string(R"({"jsonrpc":"2.0","id":1,"method":"ping"})");
    RawConnection refused(server.getPort());
    ASSERT_TRUE(refused.send(postHeader(std::to_string(ping.size())) + ping));
    auto refusal = refused.receive();
    EXPECT_TRUE(refusal.starts_with("HTTP/1.1 503 Service Unavailable\r\n")) << refusal;
    EXPECT_TRUE(
        refusal.ends_with("\r\n\r\n"
                          R"({"jsonrpc":"2.0","id":null,"error":{"code":-32003,"message":"The server is busy with 4 open connections, the most it takes at )"
                          R"(once. Connect again once some of them have been answered."}})"))
        << refusal;
    EXPECT_TRUE(refused.isClosedByServer());

    holders.front()->leave(RawConnection::Leaving::Close);
    ASSERT_TRUE(waitFor([&] {
        RawConnection connection(server.getPort());
        connection.send(postHeader(std::to_string(ping.size())) + ping);
        return connection.receive().ends_with(R"({"jsonrpc":"2.0","id":1,"result":{}})");
    }));
}

namespace
{
    // Holds its calls until released; says how many have started.
    struct HeldCalls
    {
        std::atomic<int> started = 0;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
    };

    McpTool createHeldTool(HeldCalls& calls)
    {
        auto tool = syncTool("held", [&calls](boost::json::object const& arguments) {
            ++calls.started;
            calls.released.wait();
            return McpToolResult{.text = "held " + std::to_string(arguments.size()), .images = {}, .isError = false};
        });
        tool.inputSchema = McpArguments::createObjectSchema({{"text", McpArguments::createStringProperty("t")}, {"numbers", {}}}, {});
        return tool;
    }

    std::string heldCall(int id, std::string const& arguments)
    {
        return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":"tools/call","params":{"name":"held","arguments":)" + arguments + "}}";
    }

    // Sends the whole request before it reads, as most clients do; the status and the body of the answer.
    std::string postWhole(int port, std::string const& body)
    {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(std::chrono::seconds(30));
        auto result = client.Post("/mcp", body, "application/json");
        return result ? std::to_string(result->status) + " " + result->body : "no answer: " + httplib::to_string(result.error());
    }

    // A server with the held tool and a state read answered at once, whose requests take at most maxRequestBytes.
    std::unique_ptr<McpServer> createServerOfHeldCalls(HeldCalls& calls, size_t maxRequestBytes)
    {
        auto state = syncTool("state", [](boost::json::object const&) { return McpToolResult{.text = "time step 7", .images = {}, .isError = false}; });
        state.answeredAtOnce = true;
        return std::make_unique<McpServer>(
            "kivo",
            "1",
            "",
            std::vector<McpTool>{createHeldTool(calls), state},
            McpServer::DefaultMaxBatchAnswerBytes,
            McpServer::DefaultCallLimits,
            McpLoadLimits{.maxConnections = 64, .maxWaitingAnswerBytes = 64 * MiB, .maxRequestBytes = maxRequestBytes});
    }

    // A mebibyte of zeros, which parses into values of 16 bytes each.
    std::string createArgumentsOfManyNumbers()
    {
        std::string result = R"({"numbers":[0)";
        for (int i = 0; i < 512 * 1024; ++i) {
            result += ",0";
        }
        return result + "]}";
    }

    void expectStateAnswered(int port)
    {
        httplib::Client client("127.0.0.1", port);
        auto stateAnswer = client.Post("/mcp", toolCall(3, "state"), "application/json");
        ASSERT_TRUE(stateAnswer);
        EXPECT_EQ(R"({"jsonrpc":"2.0","id":3,"result":{"content":[{"type":"text","text":"time step 7"}],"isError":false}})", stateAnswer->body);
    }
}

// A call that waits for its turn holds its request's memory: its body as it arrived, the body read again and its
// parsed form. Beyond the bound a request is refused as busy with an answer that the client reads, whether its
// body finds no room before it is read or its parsed form none while it is parsed; small requests find room all
// the same, and once the call has been answered its memory is free again.
TEST_F(McpServerTests, requestsBeyondTheBoundOfTheirMemoryAreRefusedAsBusyWhileSmallOnesAreAnswered)
{
    HeldCalls calls;
    auto const server = createServerOfHeldCalls(calls, 32 * MiB);
    ASSERT_TRUE(server->start(0));
    auto const text = R"({"text":")" + std::string(2 * MiB, 't') + R"("})";

    // The room of its body eight times over: half the bound.
    auto waiting = std::async(std::launch::async, [&] { return postWhole(server->getPort(), heldCall(1, text)); });
    ASSERT_TRUE(waitFor([&] { return calls.started == 1; }));

    auto const busyAnswer = std::regex(R"(^503 \{"jsonrpc":"2\.0","id":null,"error":\{"code":-32003,"message":"The server is busy: )"
                                       R"(the requests that wait to be run or answered take [^"]*32 MB that it holds for requests, [^"]*\. Send it again once )"
                                       R"(some of them have been answered[^"]*\."\}\}$)");
    auto const numbers = createArgumentsOfManyNumbers();
    struct Case
    {
        std::string name;
        std::string arguments;
    };
    for (auto const& [name, arguments] : std::vector<Case>{
             {"a body without room", text},
             {"a parsed form without room", numbers},
         }) {
        auto answer = postWhole(server->getPort(), heldCall(2, arguments));
        EXPECT_TRUE(std::regex_search(answer, busyAnswer)) << name << ": " << answer.substr(0, 600);
    }
    EXPECT_EQ(R"({"jsonrpc":"2.0","id":1,"result":{}})", reply(R"({"jsonrpc":"2.0","id":1,"method":"ping"})"));
    expectStateAnswered(server->getPort());
    EXPECT_EQ(1, calls.started);

    calls.release.set_value();
    auto const heldAnswer = R"({"jsonrpc":"2.0","id":1,"result":{"content":[{"type":"text","text":"held 1"}],"isError":false}})";
    EXPECT_TRUE(waiting.get().ends_with(heldAnswer));
    EXPECT_TRUE(postWhole(server->getPort(), heldCall(1, text)).ends_with(heldAnswer));
}

// A request of the largest size may take more than the whole bound once parsed, as a list of points does; alone
// among the large requests it runs all the same, and the next large one waits for it and is refused as busy
// while a state read is answered.
TEST_F(McpServerTests, aLargeRequestBeyondTheBoundRunsWhenNoOtherLargeOneHoldsMemory)
{
    HeldCalls calls;
    auto const server = createServerOfHeldCalls(calls, 4 * MiB);
    ASSERT_TRUE(server->start(0));
    // Eight times the bytes of its body are more than the bound before it is parsed.
    auto const numbers = createArgumentsOfManyNumbers();

    auto alone = std::async(std::launch::async, [&] { return postWhole(server->getPort(), heldCall(1, numbers)); });
    ASSERT_TRUE(waitFor([&] { return calls.started == 1; }));

    auto const next = postWhole(server->getPort(), heldCall(2, numbers));
    EXPECT_TRUE(next.starts_with(R"(503 {"jsonrpc":"2.0","id":null,"error":{"code":-32003,"message":"The server is busy: )")) << next.substr(0, 600);
    expectStateAnswered(server->getPort());

    calls.release.set_value();
    auto const heldAnswer = R"({"jsonrpc":"2.0","id":1,"result":{"content":[{"type":"text","text":"held 1"}],"isError":false}})";
    EXPECT_EQ(std::string("200 ") + heldAnswer, alone.get());
    EXPECT_EQ(1, calls.started);
}

// The copies that a call makes of its arguments live where its parsed form does and are counted, but once the
// request has been parsed they are never refused: they run in the tool, where a refusal could not be answered.
TEST_F(McpServerTests, theCopiesThatACallMakesOfItsArgumentsAreCountedButNotRefused)
{
    auto copying = syncTool("copying", [](boost::json::object const& arguments) {
        std::vector<boost::json::object> copies(20, arguments);
        return McpToolResult{.text = "copied " + std::to_string(copies.size()), .images = {}, .isError = false};
    });
    copying.inputSchema = McpArguments::createObjectSchema({{"text", McpArguments::createStringProperty("t")}}, {});
    McpServer server(
        "kivo",
        "1",
        "",
        {copying},
        McpServer::DefaultMaxBatchAnswerBytes,
        McpServer::DefaultCallLimits,
        McpLoadLimits{.maxConnections = 64, .maxWaitingAnswerBytes = 64 * MiB, .maxRequestBytes = 32 * MiB});
    ASSERT_TRUE(server.start(0));
    auto const call = R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"copying","arguments":{"text":")" + std::string(2 * MiB, 't')
        + R"("}}})";
    EXPECT_EQ(R"(200 {"jsonrpc":"2.0","id":1,"result":{"content":[{"type":"text","text":"copied 20"}],"isError":false}})", postWhole(server.getPort(), call));
}

// Most desktops start programs with a soft limit of 1,024 open files, fewer than the connections that the
// server takes; the hard limit is what the program may raise it to.
TEST_F(McpServerTests, startRaisesTheSoftLimitOfOpenFilesToTheHardOne)
{
    rlimit limit{};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_NOFILE, &limit));
    if (limit.rlim_max <= 256) {
        GTEST_SKIP() << "the hard limit of open files leaves nothing to raise";
    }
    auto lowered = limit;
    lowered.rlim_cur = 256;
    ASSERT_EQ(0, ::setrlimit(RLIMIT_NOFILE, &lowered));
    McpServer server("kivo", "1", "", {});
    ASSERT_TRUE(server.start(0));
    rlimit raised{};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_NOFILE, &raised));
    EXPECT_EQ(limit.rlim_max, raised.rlim_cur);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

// A request that is late is answered while its client may still be sending: the connection stays open for
// what it sends, read and dropped, so that the answer is not destroyed by a reset before the client reads it.
TEST_F(McpServerTests, aLateClientThatGoesOnSendingStillReadsItsAnswer)
{
    RawConnection connection(_server.getPort());
    ASSERT_TRUE(connection.send(postHeader("1000") + "{"));
    auto const statusLine = std::string("HTTP/1.1 400 ");
    ASSERT_EQ(statusLine, connection.receiveStart(statusLine.size(), std::chrono::seconds(20)));
    // A closed connection would answer these with a reset, and the next send would fail.
    for (int part = 0; part < 3; ++part) {
        EXPECT_TRUE(connection.send(std::string(300, ' '))) << "part " << part;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    connection.shutDownSending();
    connection.receive();
    EXPECT_TRUE(connection.isClosedByServer());
}

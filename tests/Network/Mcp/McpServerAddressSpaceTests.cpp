#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "AddressSpaceCap.h"
#include "Network/McpArguments.h"
#include "Network/McpServer.h"
#include "RawConnection.h"

// The MCP server on a machine that limits the address space: it runs in a child process of its own under a small
// cap, so that threads and allocations fail there as they would for a burst of clients on a shared machine, and
// the test watches from outside whether every client reads an answer and the server lives on.
namespace
{
    using namespace std::chrono_literals;

    // Above what the child maps at its start: far less than a hundred threads of the system's default stacks and
    // arenas take, and enough for the server's own threads and a few bodies of megabytes.
    rlim_t constexpr HeadroomBytes = 384ull << 20;

    std::string const Ping = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";

    std::string call(std::string const& name, std::string const& arguments = "{}")
    {
        return R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":")" + name + R"(","arguments":)" + arguments + "}}";
    }

    std::string request(std::string const& body)
    {
        return postHeader(std::to_string(body.size())) + body;
    }

    McpTool createTool(std::string name, McpToolHandler handler, bool answeredAtOnce = false)
    {
        return McpTool{
            .name = std::move(name),
            .category = {},
            .description = "A test tool",
            .inputSchema = McpArguments::createObjectSchema({{"text", McpArguments::createStringProperty("t")}}, {}),
            .handler = std::move(handler),
            .asyncHandler = {},
            .answeredAtOnce = answeredAtOnce};
    }

    class ServerInChild
    {
    public:
        ServerInChild()
        {
            int portPipe[2];
            if (::pipe(portPipe) != 0) {
                return;
            }
            _pid = ::fork();
            if (_pid == 0) {
                ::close(portPipe[0]);
                serve(portPipe[1]);
            }
            ::close(portPipe[1]);
            if (::read(portPipe[0], &_port, sizeof(_port)) != sizeof(_port)) {
                _port = 0;
            }
            ::close(portPipe[0]);
        }
        ~ServerInChild()
        {
            if (_pid > 0) {
                ::kill(_pid, SIGKILL);
                ::waitpid(_pid, nullptr, 0);
            }
        }

        ServerInChild(ServerInChild const&) = delete;
        ServerInChild& operator=(ServerInChild const&) = delete;

        int getPort() const { return _port; }
        bool isAlive() const { return _pid > 0 && ::waitpid(_pid, nullptr, WNOHANG) == 0; }

        int countThreads() const
        {
            std::ifstream status("/proc/" + std::to_string(_pid) + "/status");
            for (std::string line; std::getline(status, line);) {
                if (line.starts_with("Threads:")) {
                    return std::stoi(line.substr(8));
                }
            }
            return 0;
        }

    private:
        [[noreturn]] static void serve(int portPipe)
        {
            AddressSpaceCap cap(HeadroomBytes);
            auto slow = createTool("slow", [](boost::json::object const&) {
                std::this_thread::sleep_for(300ms);
                return McpToolResult{.text = "slept", .images = {}, .isError = false};
            });
            auto echo = createTool("echo", [](boost::json::object const& arguments) {
                return McpToolResult{.text = std::to_string(McpArguments::toCompactJson(arguments).size()), .images = {}, .isError = false};
            });
            auto state = createTool(
                "state", [](boost::json::object const&) { return McpToolResult{.text = "time step 7", .images = {}, .isError = false}; }, true);
            McpServer server("kivo", "1", "", {slow, echo, state});
            int port = server.start(0) ? server.getPort() : 0;
            auto const written = ::write(portPipe, &port, sizeof(port)) == sizeof(port);
            ::close(portPipe);
            while (written && port != 0) {
                ::pause();
            }
            ::_exit(1);
        }

        pid_t _pid = -1;
        int _port = 0;
    };

    // The answers that a client may read: the call's result, or a refusal as busy that says why; never a
    // connection that ends without an answer or a library's text.
    void expectAnsweredOrRefusedAsBusy(std::string const& answer, std::string const& result)
    {
        auto const answered = answer.starts_with("HTTP/1.1 200 OK\r\n") && answer.find(result) != std::string::npos;
        auto const refused = answer.find("\"code\":-32003") != std::string::npos && answer.find("The server is busy") != std::string::npos;
        EXPECT_TRUE(answered || refused) << answer.substr(0, 400);
        EXPECT_EQ(std::string::npos, answer.find("std::")) << answer.substr(0, 400);
        EXPECT_EQ(std::string::npos, answer.find("Resource temporarily unavailable")) << answer.substr(0, 400);
    }

    void expectPingAnswered(int port)
    {
        RawConnection connection(port);
        ASSERT_TRUE(connection.send(request(Ping)));
        EXPECT_TRUE(connection.receive().ends_with(R"({"jsonrpc":"2.0","id":1,"result":{}})"));
    }
}

// Hundreds of clients at once, each with a call that waits or one answered at once: every one reads an answer or
// a refusal as busy, the server goes on, and once idle it gives back the threads of the burst.
TEST(McpServerAddressSpaceTests, manyClientsAtOnceUnderAnAddressSpaceLimitAreAnsweredOrRefusedAndTheServerLivesOn)
{
    ServerInChild server;
    ASSERT_NE(0, server.getPort());
    auto const idleThreads = server.countThreads();

    std::vector<std::unique_ptr<RawConnection>> clients;
    for (int client = 0; client < 300; ++client) {
        clients.emplace_back(std::make_unique<RawConnection>(server.getPort()));
        clients.back()->send(request(client % 3 == 0 ? call("state") : call("slow")));
    }
    auto peakThreads = server.countThreads();
    for (int client = 0; client < 300; ++client) {
        expectAnsweredOrRefusedAsBusy(clients[client]->receive(), client % 3 == 0 ? "time step 7" : "slept");
        peakThreads = std::max(peakThreads, server.countThreads());
    }
    clients.clear();
    ASSERT_TRUE(server.isAlive());
    expectPingAnswered(server.getPort());

    auto threads = server.countThreads();
    for (auto waited = 0ms; threads > idleThreads + 4 && waited < 10s; waited += 100ms) {
        std::this_thread::sleep_for(100ms);
        threads = server.countThreads();
    }
    EXPECT_GT(peakThreads, idleThreads + 4);
    EXPECT_LE(threads, idleThreads + 4);
}

// Bodies of megabytes sent at once, far more than the room of the requests: each is run or refused as busy,
// and the server goes on.
TEST(McpServerAddressSpaceTests, manyLargeBodiesAtOnceUnderAnAddressSpaceLimitAreAnsweredOrRefusedAndTheServerLivesOn)
{
    ServerInChild server;
    ASSERT_NE(0, server.getPort());
    auto const body = call("echo", R"({"text":")" + std::string(8 << 20, 'a') + "\"}");

    std::vector<std::string> answers(60);
    std::vector<std::thread> senders;
    for (auto& answer : answers) {
        senders.emplace_back([&server, &body, &answer] {
            RawConnection connection(server.getPort());
            connection.send(request(body));
            answer = connection.receive();
        });
    }
    for (auto& sender : senders) {
        sender.join();
    }
    for (auto const& answer : answers) {
        expectAnsweredOrRefusedAsBusy(answer, "\"text\":\"" + std::to_string((8 << 20) + 11) + "\"");
    }
    ASSERT_TRUE(server.isAlive());
    expectPingAnswered(server.getPort());
}

// A range, which the endpoint does not serve, is dropped before the HTTP layer reads it: its reading recurses for
// each character, beyond the small stacks of the endpoint's threads.
TEST(McpServerAddressSpaceTests, aLongRangeFieldIsIgnored)
{
    ServerInChild server;
    ASSERT_NE(0, server.getPort());
    std::string range = "bytes=0-1";
    while (range.size() < 8000) {
        range += ",0-1";
    }
    RawConnection connection(server.getPort());
    ASSERT_TRUE(connection.send(
        "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nRange: " + range + "\r\nContent-Length: " + std::to_string(Ping.size())
        + "\r\n\r\n" + Ping));
    EXPECT_TRUE(connection.receive().ends_with(R"({"jsonrpc":"2.0","id":1,"result":{}})"));
    ASSERT_TRUE(server.isAlive());
    expectPingAnswered(server.getPort());
}

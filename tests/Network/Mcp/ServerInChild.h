#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "AddressSpaceCap.h"
#include "Network/McpArguments.h"
#include "Network/McpServer.h"
#include "RawConnection.h"

// An MCP server in a child process of its own, under limits that the test sets for it alone (a cap on its address
// space, a limit of its open files), so that threads, allocations and files fail there as they would on a shared
// machine, and the test watches from outside whether every client reads an answer and the server lives on. It
// serves three tools: "slow" sleeps 300 ms, "echo" answers the length of its arguments, "state" is answered at
// once. The child is forked from a process without other threads.
class ServerInChild
{
public:
    struct Limits
    {
        std::optional<rlim_t> addressSpaceHeadroomBytes;  // above what the child maps at its start
        std::optional<rlim_t> openFiles;                  // soft and hard, so that the server cannot raise it
    };

    explicit ServerInChild(Limits const& limits)
    {
        int portPipe[2];
        if (::pipe(portPipe) != 0) {
            return;
        }
        _pid = ::fork();
        if (_pid == 0) {
            ::close(portPipe[0]);
            serve(limits, portPipe[1]);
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
    static McpTool createTool(std::string name, McpToolHandler handler, bool answeredAtOnce = false)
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

    [[noreturn]] static void serve(Limits const& limits, int portPipe)
    {
        if (limits.openFiles) {
            rlimit openFiles{.rlim_cur = *limits.openFiles, .rlim_max = *limits.openFiles};
            ::setrlimit(RLIMIT_NOFILE, &openFiles);
        }
        std::optional<AddressSpaceCap> cap;
        if (limits.addressSpaceHeadroomBytes) {
            cap.emplace(*limits.addressSpaceHeadroomBytes);
        }
        auto slow = createTool("slow", [](boost::json::object const&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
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

namespace ServerInChildRequests
{
    inline std::string const Ping = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";

    inline std::string call(std::string const& name, std::string const& arguments = "{}")
    {
        return R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":")" + name + R"(","arguments":)" + arguments + "}}";
    }

    inline std::string request(std::string const& body)
    {
        return postHeader(std::to_string(body.size())) + body;
    }

    // The answers that a client may read: the call's result, or a refusal as busy that says why; never a
    // connection that ends without an answer or a library's text.
    inline void expectAnsweredOrRefusedAsBusy(std::string const& answer, std::string const& result)
    {
        auto const answered = answer.starts_with("HTTP/1.1 200 OK\r\n") && answer.find(result) != std::string::npos;
        auto const refused = answer.find("\"code\":-32003") != std::string::npos && answer.find("The server is busy") != std::string::npos;
        EXPECT_TRUE(answered || refused) << answer.substr(0, 400);
        EXPECT_EQ(std::string::npos, answer.find("std::")) << answer.substr(0, 400);
        EXPECT_EQ(std::string::npos, answer.find("Resource temporarily unavailable")) << answer.substr(0, 400);
    }

    inline void expectPingAnswered(int port)
    {
        RawConnection connection(port);
        ASSERT_TRUE(connection.send(request(Ping)));
        EXPECT_TRUE(connection.receive().ends_with(R"({"jsonrpc":"2.0","id":1,"result":{}})"));
    }
}

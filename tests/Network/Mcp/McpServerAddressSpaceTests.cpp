#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "RawConnection.h"
#include "ServerInChild.h"

// The MCP server on a machine that limits the address space: it runs in a child process of its own under a small
// cap, so that threads and allocations fail there as they would for a burst of clients on a shared machine, and
// the test watches from outside whether every client reads an answer and the server lives on.
namespace
{
    using namespace std::chrono_literals;
    using namespace ServerInChildRequests;

    // Above what the child maps at its start: far less than a hundred threads of the system's default stacks and
    // arenas take, and enough for the server's own threads and a few bodies of megabytes.
    ServerInChild::Limits constexpr CappedAddressSpace{.addressSpaceHeadroomBytes = 384ull << 20, .openFiles = std::nullopt};
}

// Hundreds of clients at once, each with a call that waits or one answered at once: every one reads an answer or
// a refusal as busy, the server goes on, and once idle it gives back the threads of the burst.
TEST(McpServerAddressSpaceTests, manyClientsAtOnceUnderAnAddressSpaceLimitAreAnsweredOrRefusedAndTheServerLivesOn)
{
    ServerInChild server(CappedAddressSpace);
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
    ServerInChild server(CappedAddressSpace);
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
    ServerInChild server(CappedAddressSpace);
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

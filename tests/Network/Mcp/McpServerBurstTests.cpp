#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "RawConnection.h"
#include "ServerInChild.h"

// Bursts of clients against a server in a child process: every connection that the server takes ends with an
// answer (the result, or a refusal in words), also where the clients are slow to write what they send, as one
// process is that drives hundreds of connections, and a state read is answered at once behind connections beyond
// the limit of open files.
namespace
{
    using namespace std::chrono_literals;
    using namespace ServerInChildRequests;

    ServerInChild::Limits constexpr NoLimits{.addressSpaceHeadroomBytes = std::nullopt, .openFiles = std::nullopt};

    int connectTo(int port)
    {
        auto const socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(0, ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
        return socket;
    }

    // Clients that connect at once and write their requests only after the delay. Each request is sent while
    // what comes back is read, as a client does that reads while it sends: one whose sending fails still has
    // what the server answered. What each read until the server ended its connection.
    std::vector<std::string> exchangeAfter(int port, std::vector<std::string_view> const& requests, std::chrono::milliseconds delay)
    {
        struct Client
        {
            int socket;
            std::string_view request;
            size_t sentBytes = 0;
            std::string received;
            bool ended = false;
        };
        std::vector<Client> clients;
        for (auto const& request : requests) {
            clients.push_back(Client{.socket = connectTo(port), .request = request, .sentBytes = 0, .received = {}, .ended = false});
            ::fcntl(clients.back().socket, F_SETFL, O_NONBLOCK);
        }
        std::this_thread::sleep_for(delay);

        // Generous, to catch a hang only.
        auto const deadline = std::chrono::steady_clock::now() + 60s;
        std::vector<pollfd> entries;
        for (auto open = clients.size(); open > 0 && std::chrono::steady_clock::now() < deadline;) {
            entries.clear();
            for (auto const& client : clients) {
                auto const sending = client.sentBytes < client.request.size();
                entries.push_back(
                    pollfd{.fd = client.ended ? -1 : client.socket, .events = static_cast<short>(POLLIN | (sending ? POLLOUT : 0)), .revents = 0});
            }
            ::poll(entries.data(), entries.size(), 100);
            for (size_t index = 0; index < clients.size(); ++index) {
                auto& client = clients[index];
                if ((entries[index].revents & POLLOUT) != 0) {
                    auto const bytes = client.request.substr(client.sentBytes, 1024 * 1024);
                    auto const sent = ::send(client.socket, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                    if (sent > 0) {
                        client.sentBytes += static_cast<size_t>(sent);
                    } else if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                        client.sentBytes = client.request.size();
                    }
                }
                if ((entries[index].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                    char buffer[64 * 1024];
                    auto const received = ::recv(client.socket, buffer, sizeof(buffer), MSG_DONTWAIT);
                    if (received > 0) {
                        client.received.append(buffer, static_cast<size_t>(received));
                    } else if (received == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                        client.ended = true;
                        --open;
                    }
                }
            }
        }
        std::vector<std::string> result;
        for (auto& client : clients) {
            ::close(client.socket);
            result.push_back(std::move(client.received));
        }
        return result;
    }
}

// Hundreds of calls written a second and a half after their connections were opened, longer than the server once
// waited for the first byte: each is answered or refused as busy in words, none closed without an answer.
TEST(McpServerBurstTests, callsWrittenAWhileAfterConnectingAreAnsweredOrRefusedAsBusy)
{
    ServerInChild server(NoLimits);
    ASSERT_NE(0, server.getPort());
    auto const requests = std::vector<std::string>{request(Ping), request(call("state")), request(call("slow"))};
    auto const results = std::vector<std::string>{R"({"jsonrpc":"2.0","id":1,"result":{}})", "time step 7", "slept"};

    std::vector<std::string_view> sent;
    for (int client = 0; client < 300; ++client) {
        sent.push_back(requests[client % requests.size()]);
    }
    auto const answers = exchangeAfter(server.getPort(), sent, 1500ms);
    for (size_t client = 0; client < answers.size(); ++client) {
        expectAnsweredOrRefusedAsBusy(answers[client], results[client % results.size()]);
    }
    ASSERT_TRUE(server.isAlive());
    expectPingAnswered(server.getPort());
}

// Bodies of megabytes written late and all at once, far more than the room of the requests: each client reads a
// status line while it sends, the call's result or a refusal as busy, and the server goes on.
TEST(McpServerBurstTests, largeBodiesWrittenAWhileAfterConnectingAreAnsweredOrRefusedAsBusyWhileTheyAreSent)
{
    ServerInChild server(NoLimits);
    ASSERT_NE(0, server.getPort());
    auto const body = request(call("echo", R"({"text":")" + std::string(8 << 20, 'a') + "\"}"));

    auto const answers = exchangeAfter(server.getPort(), std::vector<std::string_view>(60, body), 1500ms);
    for (auto const& answer : answers) {
        expectAnsweredOrRefusedAsBusy(answer, "\"text\":\"" + std::to_string((8 << 20) + 11) + "\"");
    }
    ASSERT_TRUE(server.isAlive());
    expectPingAnswered(server.getPort());
}

// A client that writes its request only after the server stopped waiting for it still reads an answer in words.
TEST(McpServerBurstTests, aRequestWrittenAfterTheSilenceTimeoutIsAnswered)
{
    ServerInChild server(NoLimits);
    ASSERT_NE(0, server.getPort());

    auto const answers = exchangeAfter(server.getPort(), {request(Ping)}, 5000ms);
    auto const toldSo = answers.front().starts_with("HTTP/1.1 408 ") && answers.front().find("No request arrived on this connection") != std::string::npos;
    auto const answered = answers.front().ends_with(R"({"jsonrpc":"2.0","id":1,"result":{}})");
    EXPECT_TRUE(toldSo || answered) << answers.front();
}

// Twice as many connections as the server may open files, each with the first byte of a request: the server takes
// what its limit leaves room for and refuses the others, and a state read on a new connection is answered or
// refused at once, never left waiting until the connections ahead of it end. Every connection gets its answer.
TEST(McpServerBurstTests, aStateReadBehindConnectionsBeyondTheLimitOfOpenFilesIsAnsweredAtOnce)
{
    ServerInChild server(ServerInChild::Limits{.addressSpaceHeadroomBytes = std::nullopt, .openFiles = 256});
    ASSERT_NE(0, server.getPort());
    std::vector<std::unique_ptr<RawConnection>> waiting;
    for (int client = 0; client < 500; ++client) {
        waiting.emplace_back(std::make_unique<RawConnection>(server.getPort()));
        ASSERT_TRUE(waiting.back()->send("P"));
    }

    for (auto const& message : {Ping, call("state")}) {
        RawConnection reader(server.getPort());
        ASSERT_TRUE(reader.send(request(message)));
        auto const answer = reader.receiveStart(12, 3s);
        EXPECT_TRUE(answer == "HTTP/1.1 200" || answer == "HTTP/1.1 503") << message << ": " << answer;
    }
    for (auto const& connection : waiting) {
        auto const answer = connection->receiveStart(12, 10s);
        EXPECT_TRUE(answer == "HTTP/1.1 400" || answer == "HTTP/1.1 503") << answer;
    }
    ASSERT_TRUE(server.isAlive());
    // Their connections end as the server sees the clients go.
    waiting.clear();
    auto answered = false;
    std::string last;
    for (auto waited = 0ms; !answered && waited < 10s; waited += 100ms) {
        RawConnection connection(server.getPort());
        answered = connection.send(request(Ping)) && (last = connection.receive()).ends_with(R"({"jsonrpc":"2.0","id":1,"result":{}})");
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_TRUE(answered) << last;
}

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Network/McpRequestReception.h"

#include "SocketPair.h"

namespace
{
    using namespace std::chrono_literals;

    McpReceptionLimits constexpr Limits{
        .silenceTimeout = 300ms,
        .headerTimeout = 600ms,
        .bodyBaseTimeout = 300ms,
        .minBodyBytesPerSecond = 100,
        .maxBodyBytes = 20,
        .maxDiscardedBodyBytes = 40,
        .bodyRoomFactor = 1,
        .roomTimeout = 1000ms,
        .refusalLingerTimeout = 300ms,
        .maxRefusalDrainedBytes = 100000};
    McpRequestMemoryLimits constexpr MemoryLimits{.maxBytes = 1024 * 1024, .smallRequestRoomBytes = 0, .maxSmallRequestBytes = 0};
    McpRequestReception::Refusals const Refusals{.noRequest = "no request", .noRoom = "busy", .noMemory = "no memory", .noMemoryWords = "no memory"};

    struct HandedOver
    {
        std::chrono::steady_clock::time_point at;
        std::string head;
    };

    // What the reception hands on, by the server's end of each connection's socket pair. The charge ends with
    // the handover.
    class Handovers
    {
    public:
        void add(int socket, McpReceivedRequest const& request)
        {
            {
                std::lock_guard lock(_mutex);
                _bySocket[socket] = HandedOver{std::chrono::steady_clock::now(), request.head};
            }
            _changed.notify_all();
            ::close(socket);
        }

        // Generous, to catch a hang only.
        std::optional<HandedOver> waitFor(int socket)
        {
            std::unique_lock lock(_mutex);
            _changed.wait_for(lock, 10s, [&] { return _bySocket.contains(socket); });
            auto iter = _bySocket.find(socket);
            return iter != _bySocket.end() ? std::make_optional(iter->second) : std::nullopt;
        }

        std::optional<HandedOver> find(int socket)
        {
            std::lock_guard lock(_mutex);
            auto iter = _bySocket.find(socket);
            return iter != _bySocket.end() ? std::make_optional(iter->second) : std::nullopt;
        }

    private:
        std::mutex _mutex;
        std::condition_variable _changed;
        std::map<int, HandedOver> _bySocket;
    };

    void send(int socket, std::string const& bytes)
    {
        ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }

    std::string receiveAll(int socket)
    {
        timeval timeout{.tv_sec = 3, .tv_usec = 0};
        setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        std::string result;
        char buffer[256];
        ssize_t count = 0;
        while ((count = ::recv(socket, buffer, sizeof(buffer), 0)) > 0) {
            result.append(buffer, static_cast<size_t>(count));
        }
        return result;
    }
}

// All kinds of clients at once on one reception thread: each is handed on (or answered and closed) at its own
// deadline, not later because of the others and not before it is due; a header's deadline counts from its first
// byte.
TEST(McpRequestReceptionTests, eachRequestIsHandedOnWhenWholeOrAtItsDeadline)
{
    struct Case
    {
        std::string name;
        std::string sentAtOnce;
        std::string trickled;  // a byte every 100 ms
        bool halfClose;
        std::optional<std::string> handedOverHead;  // none: not handed on
        std::chrono::milliseconds handedOverAfter;
        std::string answer;  // what the reception itself writes
    };
    auto const lengthHeader = std::string("POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\n");
    auto const chunkedHeader = std::string("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n");
    auto const continueHeader = std::string("POST / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n");
    // The body deadline: the base, plus the allowance at 100 bytes a second.
    std::vector<Case> const cases = {
        {"whole", lengthHeader + "0123456789", "", false, lengthHeader + "0123456789", 0ms, ""},
        {"silent", "", "", false, std::nullopt, 300ms, "no request"},
        {"closed at once", "", "", true, std::nullopt, 0ms, ""},
        {"half-closed after a part", "POST / HT", "", true, "POST / HT", 0ms, ""},
        {"header trickled", "P", "OST / HTTP/1.1\r\n\r\n", false, "POST", 600ms, ""},
        {"header started late", "", "POST / HTTP/1.1\r\n\r\n", false, "POST", 100ms + 600ms, ""},
        {"body trickled", lengthHeader, "0123456789", false, lengthHeader + "0", 300ms + 100ms, ""},
        {"chunks trickled", chunkedHeader, "5\r\nabcde\r\n0\r\n\r\n", false, chunkedHeader, 300ms + 200ms, ""},
        {"continue", continueHeader, "", false, "POST / HTTP/1.1\r\nContent-Length: 2\r\n\r\n", 300ms + 20ms, "HTTP/1.1 100 Continue\r\n\r\n"},
    };

    Handovers handovers;
    McpRequestReception reception(
        Limits, std::make_shared<McpRequestMemory>(MemoryLimits), Refusals, [&](int socket, McpReceivedRequest request, std::shared_ptr<McpRequestCharge>) {
            handovers.add(socket, request);
        });
    std::vector<int> clients;
    std::vector<int> servers;
    // Every socket exists before the reception gets the first, so a closed one's number is not given again to a
    // later case.
    for (auto const& testCase : cases) {
        auto pair = createSocketPair();
        clients.push_back(pair.client);
        servers.push_back(pair.server);
        ::send(pair.client, testCase.sentAtOnce.data(), testCase.sentAtOnce.size(), MSG_NOSIGNAL);
        if (testCase.halfClose) {
            ::shutdown(pair.client, SHUT_WR);
        }
    }
    auto start = std::chrono::steady_clock::now();
    for (int server : servers) {
        EXPECT_TRUE(reception.add(server));
    }
    for (size_t byte = 0; byte < 10; ++byte) {
        std::this_thread::sleep_for(100ms);
        for (size_t i = 0; i < cases.size(); ++i) {
            if (byte < cases[i].trickled.size()) {
                ::send(clients[i], cases[i].trickled.data() + byte, 1, MSG_NOSIGNAL);
            }
        }
    }

    for (size_t i = 0; i < cases.size(); ++i) {
        auto const& testCase = cases[i];
        EXPECT_EQ(testCase.answer, receiveAll(clients[i])) << testCase.name;
        auto handedOver = handovers.find(servers[i]);
        EXPECT_EQ(testCase.handedOverHead.has_value(), handedOver.has_value()) << testCase.name;
        if (handedOver && testCase.handedOverHead) {
            EXPECT_TRUE(handedOver->head.starts_with(*testCase.handedOverHead)) << testCase.name << ": " << handedOver->head;
            auto after = handedOver->at - start;
            EXPECT_GE(after, testCase.handedOverAfter - 20ms) << testCase.name;
            // A busy machine may wake the reception late.
            EXPECT_LT(after, testCase.handedOverAfter + 1000ms) << testCase.name;
        }
        ::close(clients[i]);
    }
}

// A body is read only once the memory of the requests has room for all of it, and its deadline waits until
// then: held back longer than its deadline, it still arrives whole. A small request that comes with its header
// is not held back. One that finds no room in time gets the refusal, and what it sends after it is read and
// dropped, so that the client reads the refusal. Every charge ends with its request.
TEST(McpRequestReceptionTests, aBodyWaitsForRoomWithItsDeadlineAndIsRefusedWhenNoneComes)
{
    auto limits = Limits;
    limits.bodyBaseTimeout = 100ms;
    limits.minBodyBytesPerSecond = 1000 * 1000;
    limits.maxBodyBytes = 20000;
    limits.maxDiscardedBodyBytes = 40000;
    auto memory = std::make_shared<McpRequestMemory>(McpRequestMemoryLimits{.maxBytes = 20000, .smallRequestRoomBytes = 0, .maxSmallRequestBytes = 0});
    auto header = [](size_t contentLength) { return "POST / HTTP/1.1\r\nContent-Length: " + std::to_string(contentLength) + "\r\n\r\n"; };
    Handovers handovers;
    // The charge is given up before the handover is seen, so the room it held is free once waitFor returns.
    McpRequestReception reception(limits, memory, Refusals, [&](int socket, McpReceivedRequest request, std::shared_ptr<McpRequestCharge> charge) {
        charge.reset();
        handovers.add(socket, request);
    });

    // All sockets first, so that no number is given again while the handovers are looked up by it.
    auto held = createSocketPair();
    auto small = createSocketPair();
    auto refused = createSocketPair();
    auto holder = std::make_unique<McpRequestCharge>(memory);
    ASSERT_TRUE(holder->tryAdd(15000));
    send(held.client, header(10000) + std::string(10000, 'a'));
    EXPECT_TRUE(reception.add(held.server));
    send(small.client, header(2) + "ab");
    EXPECT_TRUE(reception.add(small.server));
    auto smallHandover = handovers.waitFor(small.server);
    ASSERT_TRUE(smallHandover);
    EXPECT_EQ(header(2) + "ab", smallHandover->head);
    // Past the body's deadline, had it run while the body waited.
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(handovers.find(held.server));
    holder.reset();
    auto heldHandover = handovers.waitFor(held.server);
    ASSERT_TRUE(heldHandover);
    EXPECT_EQ(header(10000) + std::string(10000, 'a'), heldHandover->head);

    holder = std::make_unique<McpRequestCharge>(memory);
    ASSERT_TRUE(holder->tryAdd(15000));
    send(refused.client, header(10000));
    EXPECT_TRUE(reception.add(refused.server));
    std::this_thread::sleep_for(100ms);
    send(refused.client, std::string(10000, 'b'));
    EXPECT_EQ(Refusals.noRoom, receiveAll(refused.client));
    EXPECT_FALSE(handovers.find(refused.server));
    holder.reset();

    for (auto const& pair : {held, small, refused}) {
        ::close(pair.client);
    }
    reception.stop();
    EXPECT_EQ(0, memory->getChargedBytes());
}

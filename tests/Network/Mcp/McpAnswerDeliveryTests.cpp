#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Network/McpAnswerDelivery.h"

#include "SocketPair.h"

namespace
{
    using namespace std::chrono_literals;

    size_t constexpr MiB = 1024 * 1024;

    // A megabyte leaves in 100 ms at the least.
    McpDeliveryLimits constexpr Limits{
        .baseTimeout = 200ms,
        .minBytesPerSecond = 10 * MiB,
        .maxWaitingBytesPerConnection = 3 * MiB,
        .maxWaitingBytes = 64 * MiB,
        .unreservedRoomBytes = MiB};

    struct Reception
    {
        std::string bytes;
        bool closedByServer = false;
    };

    // The client's end: waits, then reads until the server closes the connection or 3 s pass.
    std::thread startReading(int socket, std::chrono::milliseconds delay, Reception& reception)
    {
        return std::thread([socket, delay, &reception] {
            std::this_thread::sleep_for(delay);
            timeval timeout{.tv_sec = 3, .tv_usec = 0};
            setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
            char buffer[64 * 1024];
            ssize_t count = 0;
            while ((count = ::recv(socket, buffer, sizeof(buffer), 0)) > 0) {
                reception.bytes.append(buffer, static_cast<size_t>(count));
            }
            reception.closedByServer = count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        });
    }

    // A reader that is late in any case: it begins once the server has closed its connection, or after 30 s, which
    // only a hang reaches.
    std::thread startReadingOnceClosed(McpAnswerDelivery& delivery, McpAnswerDelivery::ConnectionId connection, int socket, Reception& reception)
    {
        return std::thread([&delivery, connection, socket, &reception] {
            auto const deadline = std::chrono::steady_clock::now() + 30s;
            while (delivery.isOpen(connection) && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(5ms);
            }
            startReading(socket, 0ms, reception).join();
        });
    }

    std::string createPayload(size_t size)
    {
        std::string result(size, ' ');
        for (size_t index = 0; index < size; ++index) {
            result[index] = static_cast<char>('a' + index % 26);
        }
        return result;
    }

    // Over loopback TCP, whose kernel buffers take megabytes unless they are kept small.
    SocketPair createTcpPair(int clientReceiveBufferBytes)
    {
        auto listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        EXPECT_EQ(0, ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
        EXPECT_EQ(0, ::listen(listener, 1));
        EXPECT_EQ(0, ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length));
        auto client = ::socket(AF_INET, SOCK_STREAM, 0);
        ::setsockopt(client, SOL_SOCKET, SO_RCVBUF, &clientReceiveBufferBytes, sizeof(clientReceiveBufferBytes));
        EXPECT_EQ(0, ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
        auto server = ::accept(listener, nullptr, nullptr);
        ::close(listener);
        return {client, server};
    }
}

// Every kind of reader at once on one delivery thread: the writer never waits, an answer that is read arrives
// whole, one that is not read is closed by its deadline, and a stream stays open for as long as it is read. The
// readers that are late begin only once their connection was closed: a write that waited for its reader would
// return only after that, so each connection's state right after each write shows whether the writer waited,
// whatever the clock says.
TEST(McpAnswerDeliveryTests, eachAnswerArrivesWholeOrIsClosedByItsDeadlineWhileTheWriterGoesOn)
{
    // A reader that reads at once keeps up with a stream of three times the base time-out, unless it is held
    // for half a second.
    auto limits = Limits;
    limits.baseTimeout = 500ms;
    struct Case
    {
        std::string name;
        bool readsAtOnce;
        std::vector<size_t> writes;  // one every 50 ms
        size_t acceptedWrites;
        bool arrivesWhole;
    };
    auto const streamWrites = std::vector<size_t>(30, 1000);
    std::vector<Case> const cases = {
        {"read at once", true, {2 * MiB}, 1, true},
        {"never read in time", false, {2 * MiB}, 1, false},
        {"a stream that is read", true, streamWrites, streamWrites.size(), true},
        {"beyond the connection's bound", false, {2 * MiB, 2 * MiB}, 1, false},
    };

    McpAnswerDelivery delivery(limits);
    std::vector<Reception> receptions(cases.size());
    std::vector<std::thread> readers;
    std::vector<McpAnswerDelivery::ConnectionId> connections;
    std::vector<int> clients;
    std::vector<std::string> sent(cases.size());
    std::vector<size_t> acceptedWrites(cases.size(), 0);
    for (size_t i = 0; i < cases.size(); ++i) {
        auto pair = createSocketPair();
        connections.push_back(delivery.add(pair.server));
        clients.push_back(pair.client);
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].readsAtOnce) {
            readers.push_back(startReading(clients[i], 0ms, receptions[i]));
        } else {
            readers.push_back(startReadingOnceClosed(delivery, connections[i], clients[i], receptions[i]));
        }
    }

    for (size_t turn = 0; turn < streamWrites.size(); ++turn) {
        for (size_t i = 0; i < cases.size(); ++i) {
            if (turn >= cases[i].writes.size()) {
                continue;
            }
            auto payload = createPayload(cases[i].writes[turn]);
            if (delivery.write(connections[i], payload)) {
                EXPECT_TRUE(delivery.isOpen(connections[i])) << cases[i].name << ", write " << turn << ": the writer waited until the connection closed";
                ++acceptedWrites[i];
                sent[i] += payload;
            }
            if (turn + 1 == cases[i].writes.size()) {
                delivery.finish(connections[i]);
            }
        }
        std::this_thread::sleep_for(50ms);
    }

    for (size_t i = 0; i < cases.size(); ++i) {
        readers[i].join();
        auto const& testCase = cases[i];
        auto const& reception = receptions[i];
        EXPECT_EQ(testCase.acceptedWrites, acceptedWrites[i]) << testCase.name;
        EXPECT_TRUE(reception.closedByServer) << testCase.name;
        EXPECT_EQ(testCase.arrivesWhole, reception.bytes == sent[i]) << testCase.name << ": " << reception.bytes.size() << " of " << sent[i].size();
        EXPECT_TRUE(sent[i].starts_with(reception.bytes)) << testCase.name;
        ::close(clients[i]);
    }
    EXPECT_EQ(0, delivery.getWaitingBytes());
}

// The kernel would take the whole answer into its buffers and send it on after the socket is closed: the
// deadline holds for what it keeps too, while a client that reads gets everything and sees the end.
TEST(McpAnswerDeliveryTests, anAnswerOverTcpArrivesWholeOrIsCutOffByItsDeadline)
{
    struct Case
    {
        std::string name;
        std::chrono::milliseconds readDelay;
        bool arrivesWhole;
    };
    // Due after 200 ms plus 100 ms for its bytes.
    std::vector<Case> const cases = {{"read at once", 0ms, true}, {"read too late", 700ms, false}};
    auto const payload = createPayload(MiB);
    for (auto const& testCase : cases) {
        McpAnswerDelivery delivery(Limits);
        auto pair = createTcpPair(4096);
        auto connection = delivery.add(pair.server);
        Reception reception;
        auto reader = startReading(pair.client, testCase.readDelay, reception);
        EXPECT_TRUE(delivery.write(connection, payload)) << testCase.name;
        delivery.finish(connection);
        reader.join();
        EXPECT_TRUE(reception.closedByServer) << testCase.name;
        EXPECT_EQ(testCase.arrivesWhole, reception.bytes == payload) << testCase.name << ": " << reception.bytes.size() << " bytes";
        EXPECT_EQ(0, delivery.getWaitingBytes()) << testCase.name;
        ::close(pair.client);
    }
}

// Readers that take nothing hold their bytes until their deadline; while the bytes of all connections are at
// the bound, an answer that does not fit is refused, a small one still leaves, and after the deadline all fits
// again.
TEST(McpAnswerDeliveryTests, theWaitingBytesOfAllConnectionsAreBounded)
{
    auto limits = Limits;
    limits.maxWaitingBytes = 5 * MiB;
    McpAnswerDelivery delivery(limits);
    auto const payload = createPayload(5 * MiB / 2);

    std::vector<SocketPair> stalled = {createSocketPair(), createSocketPair(), createSocketPair()};
    std::vector<bool> accepted;
    for (auto const& pair : stalled) {
        auto connection = delivery.add(pair.server);
        accepted.push_back(delivery.write(connection, payload));
        delivery.finish(connection);
    }
    EXPECT_EQ((std::vector<bool>{true, true, false}), accepted);
    EXPECT_LE(delivery.getWaitingBytes(), limits.maxWaitingBytes);

    auto small = createSocketPair();
    Reception smallReception;
    auto smallConnection = delivery.add(small.server);
    auto smallReader = startReading(small.client, 0ms, smallReception);
    EXPECT_TRUE(delivery.write(smallConnection, "answer"));
    delivery.finish(smallConnection);
    smallReader.join();
    EXPECT_EQ("answer", smallReception.bytes);

    // Due after 200 ms plus 250 ms for their bytes.
    auto const start = std::chrono::steady_clock::now();
    while (delivery.getWaitingBytes() > 0 && std::chrono::steady_clock::now() - start < 3s) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(0, delivery.getWaitingBytes());
    auto later = createSocketPair();
    auto laterConnection = delivery.add(later.server);
    EXPECT_TRUE(delivery.write(laterConnection, payload));
    delivery.finish(laterConnection);
    for (auto const& pair : stalled) {
        ::close(pair.client);
    }
    ::close(small.client);
    ::close(later.client);
}

// A client that has gone shows itself to the worker: its next write fails, and nothing of it is kept.
TEST(McpAnswerDeliveryTests, aClientThatIsGoneClosesItsConnection)
{
    McpAnswerDelivery delivery(Limits);
    auto pair = createSocketPair();
    auto connection = delivery.add(pair.server);
    ::close(pair.client);
    auto const payload = createPayload(MiB);
    delivery.write(connection, payload);
    EXPECT_FALSE(delivery.isOpen(connection));
    EXPECT_FALSE(delivery.write(connection, payload));
    EXPECT_EQ(0, delivery.getWaitingBytes());
    delivery.finish(connection);
}

// A reservation takes room only where it leaves the room kept for writes without one and stays within its
// connection's bound; the connection's writes draw on it, and what is left is given back once it is finished.
TEST(McpAnswerDeliveryTests, reservationsLeaveRoomForWritesWithoutOneAndAreGivenBack)
{
    auto limits = Limits;
    limits.maxWaitingBytes = 6 * MiB;
    McpAnswerDelivery delivery(limits);
    enum class Action
    {
        Reserve,
        Write,
        Finish
    };
    struct Step
    {
        std::string name;
        size_t connection;
        Action action;
        size_t bytes;
        bool accepted;
        size_t reservedAfter;
    };
    std::vector<Step> const steps = {
        {"the connection's bound", 0, Action::Reserve, 3 * MiB, true, 3 * MiB},
        {"beyond the connection's bound", 0, Action::Reserve, 1, false, 3 * MiB},
        {"all but the kept room", 1, Action::Reserve, 2 * MiB, true, 5 * MiB},
        {"into the kept room", 2, Action::Reserve, 1, false, 5 * MiB},
        {"a write without a reservation", 2, Action::Write, MiB / 2, true, 5 * MiB},
        {"a write on the reservation", 0, Action::Write, 2 * MiB, true, 3 * MiB},
        {"finished with its reservation", 1, Action::Finish, 0, true, MiB},
        {"finished with the rest of its reservation", 0, Action::Finish, 0, true, 0},
    };

    std::vector<SocketPair> pairs = {createSocketPair(), createSocketPair(), createSocketPair()};
    std::vector<McpAnswerDelivery::ConnectionId> connections;
    for (auto const& pair : pairs) {
        connections.push_back(delivery.add(pair.server));
    }
    for (auto const& step : steps) {
        auto const connection = connections[step.connection];
        auto accepted = true;
        switch (step.action) {
        case Action::Reserve:
            accepted = delivery.reserve(connection, step.bytes);
            break;
        case Action::Write:
            accepted = delivery.write(connection, createPayload(step.bytes));
            break;
        case Action::Finish:
            delivery.finish(connection);
            break;
        }
        EXPECT_EQ(step.accepted, accepted) << step.name;
        EXPECT_EQ(step.reservedAfter, delivery.getReservedBytes()) << step.name;
        EXPECT_LE(delivery.getWaitingBytes() + delivery.getReservedBytes(), limits.maxWaitingBytes) << step.name;
    }
    delivery.finish(connections[2]);
    for (auto const& pair : pairs) {
        ::close(pair.client);
    }
}

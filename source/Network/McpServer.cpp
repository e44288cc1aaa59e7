#include "McpServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string_view>
#include <thread>

#include <httplib.h>

#include "Base/AllocatorBounds.h"
#include "Base/AvailableMemory.h"
#include "Base/KivoException.h"
#include "Base/LoggingService.h"
#include "Base/OpenFiles.h"
#include "Base/StringHelper.h"
#include "JsonText.h"
#include "McpAddressSpaceRoom.h"
#include "McpAnswerDelivery.h"
#include "McpConnectionPool.h"
#include "McpHttpRefusal.h"
#include "McpLoadBudget.h"
#include "McpMemoryShortage.h"
#include "McpProtocol.h"
#include "McpRequestMemory.h"
#include "McpRequestReception.h"
#include "McpSocketStream.h"

namespace
{
    auto constexpr BindAddress = "127.0.0.1";
    auto constexpr EndpointPath = "/mcp";
    auto constexpr ProtocolVersionHeader = "MCP-Protocol-Version";
    auto constexpr SessionIdHeader = "Mcp-Session-Id";
    int constexpr StartupChecks = 2000;
    // Tool arguments are small; pictures only travel in replies.
    size_t constexpr MaxBodySizeBytes = 16 * 1024 * 1024;
    // A body somewhat above the limit is still read and thrown away, so that a client that sends all of it
    // before it reads gets to see the 413; a client announcing more than this is refused without reading, a
    // chunked body that grows beyond it is cut off.
    size_t constexpr MaxDiscardedBodySizeBytes = 64 * 1024 * 1024;
    int constexpr KeepAliveTimeoutSeconds = 1;
    // Far beyond the keep-alive timeout, which only ever applies between requests: a client that drives hundreds
    // of connections from one process connects them at once and writes each request a second or more later.
    int constexpr SilenceTimeoutSeconds = 4;
    // Requests that have arrived whole are served on threads of their own: one for each tool call that may wait
    // or run, and these beyond them, so that a request answered at once (a ping, a list, a call of a tool
    // answered at once, a refusal) always finds a thread. A thread only computes its answer: the delivery sends it.
    size_t constexpr ThreadsBeyondTheCalls = 32;
    // Requests up to this are served ahead of larger ones: every request that an agent sends in normal use, and
    // cheap to read and answer, unlike a batch of megabytes.
    uint64_t constexpr SmallRequestBytes = 64 * 1024;
    // Far above the answers of the tools; the bytes of all connections are bounded by the load limits.
    size_t constexpr MaxWaitingBytesPerConnection = 256 * 1024 * 1024;
    // Answers up to this are written without a reservation: a state read, a ping, a refusal, most tool answers.
    // As each connection carries one answer, they fit in the room that the reservations of larger ones leave.
    size_t constexpr SmallAnswerBytes = 64 * 1024;
    // The status line and headers that the HTTP layer writes before a body.
    size_t constexpr HeaderAllowanceBytes = 1024;
    // A connection beyond the limit is refused before its request is read; what has arrived of it is read away
    // first, up to this, so that closing the socket does not reset the connection before the refusal arrives.
    size_t constexpr MaxDiscardedOnRefusalBytes = 64 * 1024;
    // Files that the program opens besides the connections while it serves: saves, logs, the documentation,
    // the libraries it loads, and a connection being refused.
    size_t constexpr FilesBesideTheConnections = 64;
    // Connections beyond the limit whose refusal lingers, with room in the open files beside the connections;
    // beyond these a refusal is sent and its connection closed at once, so that a flood of connections never
    // takes the last open file and holds up the accepting of the next one.
    size_t constexpr MaxLingeringRefusals = 32;
    // The requests take no more than this share of the memory that the machine has available at start.
    size_t constexpr AvailableMemoryShareOfRequests = 8;
    // A request of up to 64 KiB, its body read again and its parsed form: every request that an agent sends in
    // normal use. These find room in the last eighth of the memory of the requests, which larger ones leave.
    size_t constexpr MaxSmallRequestChargeBytes = 1024 * 1024;
    size_t constexpr SmallRequestRoomShare = 8;

    // The connections that the limit of open files leaves room for, after raising it as far as it goes.
    size_t getMaxConnections(size_t maxConnections)
    {
        auto const limit = OpenFiles::raiseLimit();
        auto const used = OpenFiles::countOpen() + FilesBesideTheConnections + MaxLingeringRefusals;
        return std::clamp<size_t>(limit > used ? limit - used : 0, 1, maxConnections);
    }

    McpRequestMemoryLimits createRequestMemoryLimits(size_t maxRequestBytes)
    {
        return McpRequestMemoryLimits{
            .maxBytes = maxRequestBytes, .smallRequestRoomBytes = maxRequestBytes / SmallRequestRoomShare, .maxSmallRequestBytes = MaxSmallRequestChargeBytes};
    }

    // What the endpoint leaves of the address space to the program's own work, which may take it after the
    // endpoint has started: a picture of 4,096 x 4,096 and the next steps of a large world. A quarter of what is
    // left at the start where that is less, so that a small limit still serves.
    uint64_t getAddressSpaceReserve()
    {
        uint64_t constexpr MaxReserveBytes = 512 * 1024 * 1024;
        auto const room = McpAddressSpaceRoom::read();
        return room ? std::min(MaxReserveBytes, *room / 4) : 0;
    }

    // An answer must leave by its deadline: a few seconds plus its bytes at a rate far below that of any local
    // client.
    McpDeliveryLimits createDeliveryLimits(McpLoadLimits const& limits)
    {
        auto const smallAnswersBytes = limits.maxConnections * (SmallAnswerBytes + HeaderAllowanceBytes);
        return McpDeliveryLimits{
            .baseTimeout = std::chrono::seconds(5),
            .minBytesPerSecond = 1024 * 1024,
            .maxWaitingBytesPerConnection = MaxWaitingBytesPerConnection,
            .maxWaitingBytes = limits.maxWaitingAnswerBytes + smallAnswersBytes,
            .unreservedRoomBytes = smallAnswersBytes};
    }
    // A request must arrive whole by its deadline: its header within a few seconds of its first byte, then its
    // body within a time scaled to the bytes it may bring, at a rate far below that of any local client. A
    // body waits for room for eight times its bytes: the bytes as they arrive, the body read from them and most
    // of its parsed form, which with the parser's stack takes some ten times the body for a list of points, so
    // that a body once read can mostly be parsed instead of holding room that it cannot use.
    McpReceptionLimits constexpr ReceptionLimits{
        .silenceTimeout = std::chrono::seconds(SilenceTimeoutSeconds),
        .headerTimeout = std::chrono::seconds(4),
        .bodyBaseTimeout = std::chrono::seconds(2),
        .minBodyBytesPerSecond = 1024 * 1024,
        .maxBodyBytes = MaxBodySizeBytes,
        .maxDiscardedBodyBytes = MaxDiscardedBodySizeBytes,
        .bodyRoomFactor = 8,
        .roomTimeout = std::chrono::seconds(4),
        .refusalLingerTimeout = std::chrono::seconds(2),
        .maxRefusalDrainedBytes = MaxDiscardedBodySizeBytes};

    // Runs each task where it is given: the accept loop only hands the connection to the reception.
    class ImmediateTaskQueue : public httplib::TaskQueue
    {
    public:
        void enqueue(std::function<void()> task) override { task(); }
        void shutdown() override {}
    };

    // The connection whose request the thread serves, for the calls that watch its client, and the body of its
    // answer, which is handed to the delivery as it is, after the header that the HTTP layer writes.
    struct ServedConnection
    {
        McpAnswerDelivery* delivery = nullptr;
        McpAnswerDelivery::ConnectionId id = 0;
        std::shared_ptr<McpRequestCharge> requestCharge;
        std::vector<McpAnswerText::Piece> body;
    };
    // A pointer to the connection of the thread's serving: a thread-local that needs no destructor, for which the
    // C library would allocate on the thread's first request and end the process where that allocation fails.
    constinit thread_local ServedConnection* servedConnection = nullptr;
    // Set while a request that found no thread of its own is served on the reception's thread.
    constinit thread_local bool servedWithoutThread = false;

    class ServedConnectionScope
    {
    public:
        explicit ServedConnectionScope(ServedConnection& connection) { servedConnection = &connection; }
        ~ServedConnectionScope() { servedConnection = nullptr; }

        ServedConnectionScope(ServedConnectionScope const&) = delete;
        ServedConnectionScope& operator=(ServedConnectionScope const&) = delete;
    };

    void refuseConnection(int socket, std::string const& refusal)
    {
        char discarded[4096];
        for (size_t discardedBytes = 0; discardedBytes < MaxDiscardedOnRefusalBytes;) {
            auto received = ::recv(socket, discarded, sizeof(discarded), MSG_DONTWAIT);
            if (received <= 0) {
                break;
            }
            discardedBytes += static_cast<size_t>(received);
        }
        ::send(socket, refusal.data(), refusal.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        ::shutdown(socket, SHUT_WR);
        ::close(socket);
    }

    // Whole HTTP answers that refuse a connection or a request, sent without taking memory, and the words of
    // those given for memory, for the log.
    struct McpRefusals
    {
        std::string connectionBeyondTheLimit;
        McpRequestReception::Refusals reception;
        std::string noThread;
        std::string noThreadWords;
    };

    class McpHttpServer : public httplib::Server
    {
    public:
        // Throws std::bad_alloc where the threads of the reception or the delivery cannot start. Where the room of
        // the address space comes down to the reserve, no thread starts: requests go to the threads there are,
        // and those that would need another are refused as busy.
        McpHttpServer(
            size_t maxThreads,
            McpLoadLimits const& limits,
            std::shared_ptr<McpRequestMemory> requestMemory,
            McpRefusals refusals,
            uint64_t addressSpaceReserveBytes)
            : _maxConnections(limits.maxConnections)
            , _refusals(std::move(refusals))
            , _addressSpaceRoom(addressSpaceReserveBytes)
            , _delivery(createDeliveryLimits(limits))
            , _connectionPool(McpConnectionPool::Limits{.maxThreads = maxThreads}, _addressSpaceRoom)
            , _reception(
                  ReceptionLimits,
                  std::move(requestMemory),
                  _refusals.reception,
                  [this](int socket, McpReceivedRequest request, std::shared_ptr<McpRequestCharge> charge) {
                      serve(socket, std::move(request), std::move(charge));
                  })
        {
            new_task_queue = [] { return new ImmediateTaskQueue(); };
        }

        // The HTTP layer listens with a backlog of 5: a burst of connections beyond it waits for the client's
        // SYN retries, a second and more. Listening again on the bound socket only widens the queue.
        void widenListenBacklog() { ::listen(svr_sock_, SOMAXCONN); }

    private:
        // Runs on the accept loop's thread alone, so that no other connection is added between count and add. The
        // lock keeps out a connection being handed from the reception to the delivery, which both count for a
        // moment: read then, the sum would refuse a connection within the limit.
        bool process_and_close_socket(socket_t socket) override
        {
            std::lock_guard lock(_handOnMutex);
            if (auto const open = _reception.getConnectionCount() + _delivery.getConnectionCount(); open >= _maxConnections) {
                if (open < _maxConnections + MaxLingeringRefusals) {
                    refuseLingering(socket, _refusals.connectionBeyondTheLimit);
                } else {
                    refuseConnection(socket, _refusals.connectionBeyondTheLimit);
                }
                return true;
            }
            if (!_reception.add(socket)) {
                refuseForMemory(socket);
            }
            return true;
        }

        // The request may still be arriving: closed at once, the connection would be reset before its client
        // has read the refusal, so the delivery reads and drops what comes after it for a while.
        void refuseLingering(int socket, std::string const& refusal)
        {
            try {
                auto const connection = _delivery.add(socket, nullptr, true);
                _delivery.write(connection, refusal);
                _delivery.finish(connection);
            } catch (std::bad_alloc const&) {
                refuseConnection(socket, refusal);
            }
        }

        void refuseForMemory(int socket)
        {
            refuseConnection(socket, _refusals.reception.noMemory);
            McpMemoryShortage::log(_refusals.reception.noMemoryWords);
        }

        // One request per connection, answered through a stream that keeps serving a client that half-closed
        // after its request; the delivery closes the connection once the answer is out, and the request's charge
        // ends with the last of the connection, the task and the request's parsed form.
        // A request that finds no thread, or no memory on its way, is refused as busy; so is one whose serving
        // runs out of memory before it has written anything.
        void serve(int socket, McpReceivedRequest request, std::shared_ptr<McpRequestCharge> charge)
        {
            McpAnswerDelivery::ConnectionId connection = 0;
            auto added = true;
            {
                std::lock_guard lock(_handOnMutex);
                try {
                    connection = _delivery.add(socket, charge, request.clientMayBeSending);
                } catch (std::bad_alloc const&) {
                    added = false;
                }
                _reception.releaseHandedOn();
            }
            if (!added) {
                refuseForMemory(socket);
                return;
            }
            auto taken = false;
            auto const small = request.head.size() + request.fillerBytes + request.tail.size() <= SmallRequestBytes;
            std::function<void()> task;
            try {
                task = [this, socket, connection, request = std::move(request), charge = std::move(charge)]() mutable {
                    serveOnThread(socket, connection, std::move(request), std::move(charge));
                };
                taken = small ? _connectionPool.enqueueAhead(task) : _connectionPool.enqueue(task);
            } catch (std::bad_alloc const&) {
            }
            if (!taken && small && task) {
                // Without a thread of its own a small request is served here, at once: a ping or a state read is
                // answered, a call that would wait for the main loop is refused.
                servedWithoutThread = true;
                task();
                servedWithoutThread = false;
            } else if (!taken) {
                // Copied into a piece of its own, or the connection is closed where even that finds no memory.
                _delivery.write(connection, _refusals.noThread);
                McpMemoryShortage::log(_refusals.noThreadWords);
                _delivery.finish(connection);
            }
        }

        void serveOnThread(int socket, McpAnswerDelivery::ConnectionId connection, McpReceivedRequest request, std::shared_ptr<McpRequestCharge> charge)
        {
            {
                McpSocketStream stream(socket, std::move(request), _delivery, connection);
                try {
                    auto connectionClosed = false;
                    ServedConnection served{.delivery = &_delivery, .id = connection, .requestCharge = std::move(charge), .body = {}};
                    ServedConnectionScope servedScope(served);
                    process_request(stream, true, connectionClosed, nullptr);
                    if (!served.body.empty()) {
                        _delivery.write(connection, std::move(served.body));
                    }
                } catch (std::exception const& failure) {
                    if (McpMemoryShortage::isMemoryShortage(failure) && !stream.hasWritten()) {
                        _delivery.write(connection, _refusals.reception.noMemory);
                        McpMemoryShortage::log(_refusals.reception.noMemoryWords);
                    }
                }
            }
            _delivery.finish(connection);
        }

        size_t const _maxConnections;
        // Guards the sum of the connections of the reception and the delivery: held to read it, and while one
        // passes from the one to the other.
        std::mutex _handOnMutex;
        McpRefusals const _refusals;
        McpAddressSpaceRoom const _addressSpaceRoom;
        // In this order, so that destruction first drops the requests still arriving, then finishes those served,
        // then closes the connections whose answers have not left.
        McpAnswerDelivery _delivery;
        McpConnectionPool _connectionPool;
        McpRequestReception _reception;
    };

    bool isDecimal(std::string_view text)
    {
        return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
    }

    // 400 for a length that is no decimal number (negative ones included), 413 for one far beyond the limit,
    // 411 for a POST with neither a length nor chunks, whose body would only end when the client closes.
    std::optional<int> checkContentLength(httplib::Request const& request)
    {
        if (!request.has_header("Content-Length")) {
            if (request.method == "POST" && !request.has_header("Transfer-Encoding")) {
                return 411;
            }
            return std::nullopt;
        }
        auto text = request.get_header_value("Content-Length");
        if (!isDecimal(text)) {
            return 400;
        }
        auto significant = std::string_view(text).substr(std::min(text.find_first_not_of('0'), text.size()));
        if (significant.size() > 12 || (!significant.empty() && std::stoull(std::string(significant)) > MaxDiscardedBodySizeBytes)) {
            return 413;
        }
        return std::nullopt;
    }

    // HTTP/1.1 asks for exactly one Host header (400 otherwise); HTTP/1.0 knows none, and a request without
    // one comes from no browser, whose pages are what the check keeps out. A name that is not loopback: 403.
    std::optional<int> checkHost(httplib::Request const& request)
    {
        auto count = request.get_header_value_count("Host");
        if (count > 1 || (count == 0 && request.version != "HTTP/1.0")) {
            return 400;
        }
        if (count == 1 && !McpServer::isHostAccepted(request.get_header_value("Host"))) {
            return 403;
        }
        return std::nullopt;
    }

    // 128 random bits: a session id that another client cannot guess.
    std::string createSessionId()
    {
        std::random_device randomDevice;
        std::string result;
        for (int part = 0; part < 4; ++part) {
            char buffer[9];
            std::snprintf(buffer, sizeof(buffer), "%08x", static_cast<unsigned>(randomDevice()));
            result += buffer;
        }
        return result;
    }

    bool acceptsEventStream(httplib::Request const& request)
    {
        return request.get_header_value("Accept").find("text/event-stream") != std::string::npos;
    }

    std::string toEvent(std::string const& message)
    {
        return "event: message\ndata: " + message + "\n\n";
    }

    // The host as a whole is compared, so that "localhost.example" or "[::1].example" are foreign; a user part
    // ("localhost@example") leaves no loopback host either.
    bool isLoopbackAuthority(std::string_view authority)
    {
        std::string_view host = authority;
        std::string_view port;
        if (authority.starts_with('[')) {
            auto closing = authority.find(']');
            if (closing == std::string_view::npos) {
                return false;
            }
            host = authority.substr(0, closing + 1);
            auto afterHost = authority.substr(closing + 1);
            if (!afterHost.empty()) {
                if (afterHost.front() != ':') {
                    return false;
                }
                port = afterHost.substr(1);
            }
        } else if (auto colon = authority.find(':'); colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
        }
        if (!port.empty() && (!isDecimal(port) || port.size() > 5)) {
            return false;
        }
        return host == "localhost" || host == "127.0.0.1" || host == "[::1]";
    }

    std::string createUnsupportedVersionReply(std::string const& version)
    {
        boost::json::object error;
        error["code"] = -32600;
        error["message"] = "Unsupported protocol version '" + version + "' in the " + ProtocolVersionHeader + " header; supported are "
            + McpProtocol::listSupportedVersions() + ".";
        boost::json::object reply;
        reply["jsonrpc"] = "2.0";
        reply["id"] = nullptr;
        reply["error"] = std::move(error);
        // The version is echoed from a header, which may hold any bytes.
        return JsonText::write(reply, JsonText::writeShortestDouble);
    }
}

static_assert(2 * McpServer::DefaultMaxBatchAnswerBytes + 1024 * 1024 <= MaxWaitingBytesPerConnection);

McpServer::McpServer(
    std::string name,
    std::string version,
    std::string instructions,
    std::vector<McpTool> tools,
    size_t maxBatchAnswerBytes,
    McpCallLimits const& callLimits,
    McpLoadLimits const& loadLimits)
    : _name(std::move(name))
    , _version(std::move(version))
    , _instructions(std::move(instructions))
    , _tools(std::move(tools))
    , _toolList(std::make_shared<std::string const>(serializeReply(listTools())))
    , _maxBatchAnswerBytes(maxBatchAnswerBytes)
    , _callLimits(callLimits)
    , _loadLimits(loadLimits)
    , _servedLoadLimits(loadLimits)
    , _runningCalls(callLimits)
{}

McpServer::~McpServer()
{
    stop();
}

bool McpServer::start(int port)
{
    stop();
    _startFailure = "there was not enough memory for its threads";
    AllocatorBounds::keepFreedMemoryShort();
    auto const availableBytes = readAvailableMemory();
    auto const wantedRequestBytes = availableBytes ? std::min<size_t>(_loadLimits.maxRequestBytes, *availableBytes / AvailableMemoryShareOfRequests)
                                                   : _loadLimits.maxRequestBytes;
    McpLoadBudget const wanted{
        .maxCalls = _callLimits.maxCalls,
        .threadsBeyondTheCalls = ThreadsBeyondTheCalls,
        .maxConnections = getMaxConnections(_loadLimits.maxConnections),
        .maxWaitingAnswerBytes = _loadLimits.maxWaitingAnswerBytes,
        .maxRequestBytes = wantedRequestBytes};
    auto const budget = McpLoadBudget::fit(wanted, availableBytes);
    _runningCalls.setLimits(McpCallLimits{.maxCalls = budget.maxCalls, .maxCallsPerSession = std::min(_callLimits.maxCallsPerSession, budget.maxCalls)});
    McpLoadLimits const loadLimits{
        .maxConnections = budget.maxConnections, .maxWaitingAnswerBytes = budget.maxWaitingAnswerBytes, .maxRequestBytes = budget.maxRequestBytes};
    _servedLoadLimits = loadLimits;
    auto const memoryWords = McpMemoryShortage::describeRefusal("to take this request");
    auto const threadWords = "The server is busy: " + WorkerThread::describeNoThread("this request")
        + ". Send it again once some of the requests under way have been answered.";
    McpRefusals refusals{
        .connectionBeyondTheLimit = createBusyAnswer(
            "The server is busy with " + StringHelper::formatCount(loadLimits.maxConnections, "open connection")
            + ", the most it takes at once. Connect again once some of them have been answered."),
        .reception =
            McpRequestReception::Refusals{
                .noRequest = McpHttpRefusal::createNoRequestAnswer(std::chrono::seconds(SilenceTimeoutSeconds)),
                .noRoom = createBusyAnswer(
                    "The server is busy: the requests that wait to be run or answered take the " + StringHelper::formatByteSize(loadLimits.maxRequestBytes)
                    + " that it holds for requests, and this one found no room in " + std::to_string(ReceptionLimits.roomTimeout.count() / 1000)
                    + " s. Send it again once some of them have been answered."),
                .noMemory = createBusyAnswer(memoryWords),
                .noMemoryWords = memoryWords},
        .noThread = createBusyAnswer(threadWords),
        .noThreadWords = threadWords};

    std::unique_ptr<McpHttpServer> server;
    try {
        server = std::make_unique<McpHttpServer>(
            budget.getMaxThreads(),
            loadLimits,
            std::make_shared<McpRequestMemory>(createRequestMemoryLimits(loadLimits.maxRequestBytes)),
            std::move(refusals),
            getAddressSpaceReserve());
    } catch (std::bad_alloc const&) {
        McpMemoryShortage::log("The server could not start: there was not enough memory for its threads.");
        return false;
    } catch (NoThreadException const& noThread) {
        _startFailure = WorkerThread::describeNoThread(noThread.getSubject());
        McpMemoryShortage::log(noThread.what());
        return false;
    }
    if (budget.getMemoryBytes() < wanted.getMemoryBytes()) {
        LoggingService::get()->log(
            LogPriority::Important,
            "mcp: the memory available takes " + StringHelper::formatCount(budget.maxConnections, "open connection") + " and "
                + StringHelper::formatCount(budget.maxCalls, "tool call") + " at once, with " + StringHelper::formatByteSize(budget.maxWaitingAnswerBytes)
                + " for large answers and " + StringHelper::formatByteSize(budget.maxRequestBytes) + " for requests");
    }

    // The exclusive use of the port: on Linux SO_REUSEADDR only lets a restart bind over connections in
    // TIME_WAIT and never lets a second socket listen on the port; SO_REUSEPORT, which would, stays off.
    server->set_socket_options([](socket_t socket) {
        int enabled = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &enabled, sizeof(enabled));
    });
    server->set_keep_alive_max_count(1);
    server->set_keep_alive_timeout(KeepAliveTimeoutSeconds);
    server->set_payload_max_length(MaxBodySizeBytes);

    // Runs before the body is read.
    server->set_pre_routing_handler([](httplib::Request const& request, httplib::Response& response) {
        if (auto status = checkHost(request)) {
            response.status = *status;
            return httplib::Server::HandlerResponse::Handled;
        }
        if (auto status = checkContentLength(request)) {
            response.status = *status;
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server->Post(EndpointPath, [this](httplib::Request const& request, httplib::Response& response, httplib::ContentReader const& readContent) {
        if (request.has_header("Origin") && !isOriginAccepted(request.get_header_value("Origin"))) {
            response.status = 403;
            return;
        }
        auto const& charge = servedConnection->requestCharge;
        std::string body;
        // Grown as it is read, the body would take up to twice its size.
        if (auto length = std::strtoull(request.get_header_value("Content-Length").c_str(), nullptr, 10); length <= MaxBodySizeBytes) {
            body.reserve(length);
        }
        size_t receivedBytes = 0;
        auto roomFound = true;
        auto complete = readContent([&](char const* data, size_t length) {
            receivedBytes += length;
            if (receivedBytes <= MaxBodySizeBytes) {
                roomFound = !charge || charge->tryAdd(length);
                if (!roomFound) {
                    return false;
                }
                body.append(data, length);
            }
            return receivedBytes <= MaxDiscardedBodySizeBytes;
        });
        if (receivedBytes > MaxBodySizeBytes || response.status == 413) {
            response.status = 413;
            return;
        }
        if (!roomFound) {
            refuseForRequestMemory(*charge, response);
            return;
        }
        if (!complete) {
            response.status = 400;
            return;
        }
        RequestContext context{
            .protocolVersion = McpProtocol::VersionWithoutHeader,
            .sessionId = request.get_header_value(SessionIdHeader),
            .sendNotification = {},
            .delivery = servedConnection->delivery,
            .connection = servedConnection->id,
            .requestCharge = charge,
            .withoutThread = servedWithoutThread,
            .outOfRangeNumbers = nullptr};
        if (request.has_header(ProtocolVersionHeader)) {
            context.protocolVersion = request.get_header_value(ProtocolVersionHeader);
            if (!McpProtocol::isSupported(context.protocolVersion)) {
                response.status = 400;
                response.set_content(createUnsupportedVersionReply(context.protocolVersion), "application/json");
                return;
            }
        }
        handleHttpPost(std::move(body), std::move(context), acceptsEventStream(request), response);
    });
    // An answer of the HTTP layer or of the checks above that has no body of its own says in words what was
    // refused; one whose body goes to the delivery in pieces has its length set already.
    server->set_error_handler([](httplib::Request const&, httplib::Response& response) {
        if (response.body.empty() && !response.has_header("Content-Length")) {
            response.set_content(McpHttpRefusal::createReply(response.status, MaxBodySizeBytes), "application/json");
        }
    });
    // What a handler throws: no library text reaches the client.
    server->set_exception_handler([](httplib::Request const&, httplib::Response& response, std::exception_ptr failure) {
        response = httplib::Response();
        if (!McpMemoryShortage::isMemoryShortage(failure)) {
            response.status = 500;
            return;
        }
        auto const words = McpMemoryShortage::describeRefusal("to take this request");
        McpMemoryShortage::log(words);
        response.status = 503;
        response.set_content(createBusyReply(words), "application/json");
    });
    auto methodNotAllowed = [](httplib::Request const&, httplib::Response& response) {
        response.status = 405;
        response.set_header("Allow", "POST");
    };
    // Every other method at the endpoint is a 405, not the HTTP layer's 404 of a path without a handler.
    server->Get(EndpointPath, methodNotAllowed);
    server->Delete(EndpointPath, methodNotAllowed);
    server->Put(EndpointPath, methodNotAllowed);
    server->Patch(EndpointPath, methodNotAllowed);
    server->Options(EndpointPath, methodNotAllowed);

    _startFailure = port != 0 ? "port " + std::to_string(port) + " is not available" : "no port is available";
    if (port != 0) {
        if (!server->bind_to_port(BindAddress, port)) {
            return false;
        }
    } else {
        port = server->bind_to_any_port(BindAddress);
        if (port < 1) {
            return false;
        }
    }

    server->widenListenBacklog();
    _port = port;
    _server = std::move(server);
    if (!_thread.start([server = _server.get()] { server->listen_after_bind(); })) {
        _startFailure = WorkerThread::describeNoThread("its listener");
        McpMemoryShortage::log("The server could not start: " + _startFailure + ".");
        _server.reset();
        _port = 0;
        return false;
    }
    _startFailure.clear();

    for (int check = 0; check < StartupChecks && !_server->is_running(); ++check) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void McpServer::stop()
{
    if (!_server) {
        return;
    }
    // Also when the accept loop has not reported running yet: stop() closes the socket either way.
    _server->stop();
    _thread.join();
    _server.reset();
    _port = 0;
}

int McpServer::getPort() const
{
    return _port;
}

std::string McpServer::getUrl(int port)
{
    return std::string("http://") + BindAddress + ":" + std::to_string(port) + EndpointPath;
}

bool McpServer::isOriginAccepted(std::string const& origin)
{
    auto schemeEnd = origin.find("://");
    if (schemeEnd == std::string::npos || schemeEnd == 0) {
        return false;
    }
    auto rest = std::string_view(origin).substr(schemeEnd + 3);
    return isLoopbackAuthority(rest.substr(0, rest.find_first_of("/?#")));
}

// Host names are case-insensitive; an Origin is compared as sent, since browsers serialise it in lower case.
bool McpServer::isHostAccepted(std::string const& host)
{
    return isLoopbackAuthority(StringHelper::toLowerAscii(host));
}

void McpServer::handleHttpPost(std::string body, RequestContext context, bool acceptsEventStream, httplib::Response& response) const
{
    std::optional<boost::json::value> parsed;
    try {
        std::vector<std::string> outOfRangeNumbers;
        parsed = parseMessage(body, context.requestCharge, outOfRangeNumbers);
        context.outOfRangeNumbers = std::make_shared<std::vector<std::string> const>(std::move(outOfRangeNumbers));
    } catch (std::bad_alloc const&) {
        if (!context.requestCharge) {
            throw;
        }
        refuseForRequestMemory(*context.requestCharge, response);
        return;
    }
    // Only the parsed form is read from here on.
    std::string().swap(body);
    if (parsed && acceptsEventStream && asksForProgress(*parsed)) {
        streamReply(std::move(*parsed), std::move(context), response);
        return;
    }
    auto reply = handlePost(parsed, context);
    if (reply.body && !admitAnswer(*reply.body, context, response)) {
        return;
    }
    response.status = reply.status;
    if (reply.startsSession) {
        response.set_header(SessionIdHeader, createSessionId());
    }
    if (!reply.body) {
        return;
    }
    response.set_header("Content-Type", "application/json");
    // The pieces go to the delivery as they are: the answer to a batch may take a hundred megabytes, most of
    // them shared with other answers.
    if (context.delivery) {
        response.set_header("Content-Length", std::to_string(reply.body->getSizeBytes()));
        servedConnection->body = std::move(*reply.body).takePieces();
    } else {
        response.body = std::move(*reply.body).toString();
    }
}

void McpServer::refuseForRequestMemory(McpRequestCharge const& charge, httplib::Response& response)
{
    auto const& memory = charge.getMemory();
    response.status = 503;
    response.set_content(
        createBusyReply(
            "The server is busy: the requests that wait to be run or answered take " + StringHelper::formatByteSize(memory.getChargedBytes()) + " of the "
            + StringHelper::formatByteSize(memory.getLimits().maxBytes) + " that it holds for requests, " + StringHelper::formatByteSize(charge.getBytes())
            + " of them this one's, which needs more. Send it again once some of them have been answered, or send a smaller one."),
        "application/json");
}

bool McpServer::admitAnswer(McpAnswerText const& answer, RequestContext const& context, httplib::Response& response) const
{
    auto const bytes = answer.getSizeBytes();
    if (!context.delivery || bytes <= SmallAnswerBytes || context.delivery->reserve(context.connection, bytes + HeaderAllowanceBytes)) {
        return true;
    }
    response.status = 503;
    response.set_content(
        createBusyReply(
            "The server is busy: answers of " + StringHelper::formatByteSize(context.delivery->getWaitingBytes() + context.delivery->getReservedBytes())
            + " wait for their clients, and this answer of " + StringHelper::formatByteSize(bytes) + " does not fit beside them in the "
            + StringHelper::formatByteSize(_servedLoadLimits.maxWaitingAnswerBytes)
            + " that the server holds for large answers. The request was handled, but its answer is not sent: send it again once some of them have been read."),
        "application/json");
    return false;
}

// The call runs on the request's thread, inside the stream, and what it reports goes straight to the
// delivery from the thread that reports it (the host's main loop): the delivery never waits for the client, so a
// slow client holds up neither the tool nor the main loop, and a call takes no thread of its own.
void McpServer::streamReply(boost::json::value message, RequestContext context, httplib::Response& response) const
{
    // The stream's sink while the call runs; the mutex orders the writes of the reporting thread and the reply.
    struct EventSink
    {
        std::mutex mutex;
        httplib::DataSink* sink = nullptr;
        bool writable = true;

        void write(std::string const& event)
        {
            std::lock_guard lock(mutex);
            writable = writable && sink && (event.empty() || sink->write(event.data(), event.size()));
        }
    };
    response.status = 200;
    response.set_header("Cache-Control", "no-cache");
    response.set_chunked_content_provider(
        "text/event-stream", [this, message = std::move(message), context = std::move(context)](size_t, httplib::DataSink& sink) mutable {
            auto events = std::make_shared<EventSink>();
            events->sink = &sink;
            context.sendNotification = [events](boost::json::object const& notification) { events->write(toEvent(serializeReply(notification))); };
            // A failure other than of memory ends the stream without a reply, as a failed request ends with a 500.
            std::string reply;
            try {
                auto posted = handlePost(message, context);
                reply = posted.body ? toEvent(std::move(*posted.body).toString()) : std::string();
            } catch (std::exception const& failure) {
                if (McpMemoryShortage::isMemoryShortage(failure)) {
                    auto const words = McpMemoryShortage::describeRefusal("to take this request");
                    McpMemoryShortage::log(words);
                    reply = toEvent(createBusyReply(words));
                }
            }
            events->write(reply);
            std::lock_guard lock(events->mutex);
            events->sink = nullptr;
            if (events->writable) {
                sink.done();
            }
            return events->writable;
        });
}

#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "TestCertificates.h"

// One request as the test server received it.
struct RecordedRequest
{
    std::string method;
    std::string path;
    std::string contentType;                         // empty when the request had none
    std::string acceptEncoding;                      // empty when the request had none
    std::string body;                                // raw body of form requests
    std::multimap<std::string, std::string> fields;  // decoded form fields, or the query parameters of a GET
    std::vector<httplib::MultipartFormData> parts;   // multipart uploads, in the order sent
};

// How the body of a reply goes out.
enum class TestReplyStream
{
    Whole,
    Endless,            // the body again and again, as fast as the client takes it
    Trickle,            // the body again and again, one byte every 20 ms
    Slowly,             // the body once, in 16 pieces, each after a pause of pieceIntervalMs
    CloseAfterHeaders,  // the headers, then the connection closes
    Repeated,           // the body repeatCount times, the whole length announced, as fast as the client takes it
    RepeatedChunked,    // the same without announcing the length
    BreaksOff,          // the length of repeatCount bodies announced, one body sent, then the connection closes
    OwnChunkFraming,    // the body as given under "Transfer-Encoding: chunked": it carries its own chunk sizes
};

struct TestReply
{
    int status = 200;
    std::string body;
    int delayMs = 0;  // a slow server: the answer is sent after this time
    httplib::Headers headers = {};
    TestReplyStream stream = TestReplyStream::Whole;
    int pieceIntervalMs = 50;
    uint64_t repeatCount = 1;
};

// A stand-in for the community server on 127.0.0.1 and a free port: records every request and answers each
// path with the reply set for it (404 otherwise). Test code only.
class TestServer
{
public:
    explicit TestServer(TestCertificates::Kind certificateKind = TestCertificates::Kind::Trusted);
    ~TestServer();

    TestServer(TestServer const&) = delete;
    TestServer& operator=(TestServer const&) = delete;

    // "127.0.0.1:<port>", the form of the server address setting.
    std::string getAddress() const;

    void setReply(std::string const& path, TestReply const& reply);
    // Answers the path with the status and the header "Location".
    void setRedirection(std::string const& path, int status, std::string const& location);
    // The next `count` TLS handshakes are aborted, as by a server that drops connections.
    void dropConnections(int count);

    std::vector<RecordedRequest> getRequests() const;
    std::vector<RecordedRequest> getRequests(std::string const& path) const;
    void clearRequests();
    int getNumHandshakes() const;
    // Body bytes sent by the streamed replies.
    uint64_t getNumStreamedBytes() const;

private:
    void handle(httplib::Request const& request, httplib::Response& response, httplib::ContentReader const* contentReader);
    void setStreamedBody(httplib::Response& response, TestReply const& reply);
    void setRepeatedBody(httplib::Response& response, TestReply const& reply);
    void setBrokenBody(httplib::Response& response, TestReply const& reply);
    // Waits, but ends early when the server stops.
    void pause(std::chrono::milliseconds duration) const;
    static int onClientHello(SSL* ssl, int* alert, void* argument);

    std::unique_ptr<httplib::SSLServer> _server;
    std::thread _thread;
    int _port = 0;

    std::atomic<int> _connectionsToDrop = 0;
    std::atomic<int> _numHandshakes = 0;
    std::atomic<uint64_t> _numStreamedBytes = 0;
    std::atomic<bool> _stopping = false;

    mutable std::mutex _mutex;  // guards the replies and the recorded requests
    std::map<std::string, TestReply> _replies;
    std::map<std::string, std::string> _locations;
    std::vector<RecordedRequest> _requests;
};

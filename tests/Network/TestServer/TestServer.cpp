/*
 * Runs a local HTTPS server on its own thread that records requests and answers them with replies
 * a test has set by path, some deliberately slow, endless or cut short. A connection first meets
 * the handshake callback, which counts it and may abort it. The GET or POST route then passes the
 * request to a common handler, which records it, looks up the reply and attaches a whole body or a
 * provider that httplib calls while sending. A mutex guards the data shared with the test; the
 * counters and the stop flag are atomic.
 */
#include "TestServer.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>

#include <openssl/ssl.h>

namespace
{
    // Zero is a valid digit, so -1 marks a character that is not hexadecimal and callers must test
    // for >= 0.
    int hexValue(char c)
    {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        return -1;
    }

    std::string percentDecode(std::string const& text)
    {
        std::string result;
        for (size_t i = 0; i < text.size(); ++i) {
            // A '%' without two hexadecimal digits after it is kept as it stands, so "100%" passes
            // unchanged. "%41" gives 4 * 16 + 1 = 65, the letter 'A'; the index then skips both
            // digits.
            if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
                result += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
                i += 2;
            } else if (text[i] == '+') {
                result += ' ';
            } else {
                result += text[i];
            }
        }
        return result;
    }

    // Splits at '&' and '=' before decoding, so that escaped separators stay inside their value:
    // "a=1&b=x%26y+z" gives a = "1" and b = "x&y z". Repeated names keep all their values.
    std::multimap<std::string, std::string> decodeForm(std::string const& body)
    {
        std::multimap<std::string, std::string> result;
        if (body.empty()) {
            return result;
        }
        size_t start = 0;
        while (true) {
            auto end = body.find('&', start);
            auto pair = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
            auto equals = pair.find('=');
            // Only the first '=' separates, so "k=a=b" has the value "a=b". A pair without '='
            // becomes a name with an empty value.
            result.emplace(percentDecode(pair.substr(0, equals)), equals == std::string::npos ? "" : percentDecode(pair.substr(equals + 1)));
            if (end == std::string::npos) {
                return result;
            }
            start = end + 1;
        }
    }
}

TestServer::TestServer(TestCertificates::Kind certificateKind)
{
    auto identity = TestCertificates::getIdentity(certificateKind);
    _server = std::make_unique<httplib::SSLServer>([&](SSL_CTX& context) {
        // OpenSSL hands this raw pointer back at each handshake, so the object must stay at its
        // address while the server runs.
        SSL_CTX_set_client_hello_cb(&context, &TestServer::onClientHello, this);
        // The context takes its own references to the certificate and the key, so the identity may
        // go at the end of the constructor. A false result here makes is_valid() fail below.
        return SSL_CTX_use_certificate(&context, identity.certificate.get()) == 1 && SSL_CTX_use_PrivateKey(&context, identity.key.get()) == 1;
    });
    if (!_server->is_valid()) {
        throw std::runtime_error("Test server: TLS set-up failed.");
    }
    // One request per connection: each further request needs a new handshake, which keeps the
    // handshake count meaningful.
    _server->set_keep_alive_max_count(1);
    _server->Get(".*", [this](httplib::Request const& request, httplib::Response& response) { handle(request, response, nullptr); });
    // Taking the content reader leaves reading the body to the handler, which can then collect
    // multipart uploads part by part.
    _server->Post(".*", [this](httplib::Request const& request, httplib::Response& response, httplib::ContentReader const& contentReader) {
        handle(request, response, &contentReader);
    });

    // Binding before the thread starts makes the port known to the constructor and lets a failure
    // be thrown from here.
    _port = _server->bind_to_any_port("127.0.0.1");
    if (_port <= 0) {
        throw std::runtime_error("Test server: no free port on 127.0.0.1.");
    }
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // Waits at most 500 * 10 ms = 5 s for the thread to begin listening.
    for (int i = 0; i < 500 && !_server->is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!_server->is_running()) {
        // The destructor does not run when a constructor throws, and destroying a joinable thread
        // would terminate the program, so the thread is joined here.
        _server->stop();
        _thread.join();
        throw std::runtime_error("Test server: did not start within 5 s.");
    }
}

TestServer::~TestServer()
{
    // Must be set before the join: handlers that are pausing or streaming endlessly leave their
    // loops only on this flag or when the client goes.
    _stopping = true;
    _server->stop();
    _thread.join();
}

std::string TestServer::getAddress() const
{
    return "127.0.0.1:" + std::to_string(_port);
}

void TestServer::setReply(std::string const& path, TestReply const& reply)
{
    std::lock_guard lock(_mutex);
    _replies[path] = reply;
    // Without this, a redirection set earlier for the path would still add its "Location" header
    // to the new reply.
    _locations.erase(path);
}

void TestServer::setRedirection(std::string const& path, int status, std::string const& location)
{
    std::lock_guard lock(_mutex);
    _replies[path] = {.status = status, .body = ""};
    _locations[path] = location;
}

void TestServer::dropConnections(int count)
{
    // Replaces what is left of an earlier count instead of adding to it.
    _connectionsToDrop = count;
}

std::vector<RecordedRequest> TestServer::getRequests() const
{
    std::lock_guard lock(_mutex);
    // Returns a copy, because server threads may append further requests once the lock is
    // released.
    return _requests;
}

std::vector<RecordedRequest> TestServer::getRequests(std::string const& path) const
{
    std::lock_guard lock(_mutex);
    std::vector<RecordedRequest> result;
    for (auto const& request : _requests) {
        if (request.path == path) {
            result.emplace_back(request);
        }
    }
    return result;
}

void TestServer::clearRequests()
{
    std::lock_guard lock(_mutex);
    _requests.clear();
}

int TestServer::getNumHandshakes() const
{
    return _numHandshakes;
}

uint64_t TestServer::getNumStreamedBytes() const
{
    return _numStreamedBytes;
}

// Sleeps in steps of at most 10 ms, so a reply delayed by a minute holds up the destructor only
// briefly.
void TestServer::pause(std::chrono::milliseconds duration) const
{
    auto end = std::chrono::steady_clock::now() + duration;
    while (!_stopping && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::min(std::chrono::milliseconds(10), duration));
    }
}

int TestServer::onClientHello(SSL* ssl, int* alert, void* argument)
{
    auto server = static_cast<TestServer*>(argument);
    // Counted before the decision to abort: with two connections to drop, a client that succeeds
    // on its third attempt adds 3.
    ++server->_numHandshakes;
    auto remaining = server->_connectionsToDrop.load();
    // Takes one from the count without letting it fall below zero when handshakes run in parallel.
    // A failed exchange reloads `remaining`; after a successful one it still holds the value
    // before the decrement, so a count of 1 drops this connection and leaves 0.
    while (remaining > 0 && !server->_connectionsToDrop.compare_exchange_weak(remaining, remaining - 1)) {
    }
    if (remaining > 0) {
        *alert = SSL_AD_HANDSHAKE_FAILURE;
        return SSL_CLIENT_HELLO_ERROR;
    }
    return SSL_CLIENT_HELLO_SUCCESS;
}

void TestServer::handle(httplib::Request const& request, httplib::Response& response, httplib::ContentReader const* contentReader)
{
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.path = request.path;
    recorded.contentType = request.get_header_value("Content-Type");
    recorded.acceptEncoding = request.get_header_value("Accept-Encoding");
    if (!contentReader) {
        recorded.fields = request.params;
    } else if (request.is_multipart_form_data()) {
        (*contentReader)(
            [&](httplib::MultipartFormData const& part) {
                // The first callback opens a part and the second appends its data, possibly in
                // several pieces, to the part opened last.
                recorded.parts.emplace_back(part);
                return true;
            },
            [&](char const* data, size_t length) {
                recorded.parts.back().content.append(data, length);
                return true;
            });
    } else {
        (*contentReader)([&](char const* data, size_t length) {
            recorded.body.append(data, length);
            return true;
        });
        recorded.fields = decodeForm(recorded.body);
    }

    TestReply reply{.status = 404, .body = "no reply set for " + request.path};
    std::string location;
    {
        // The request is recorded before any delay, so a test sees it even if the client gives up
        // waiting. Reply and location are read under one lock so that they belong together, and
        // the pause comes after its release so that a slow reply does not block other requests.
        std::lock_guard lock(_mutex);
        _requests.emplace_back(recorded);
        auto findResult = _replies.find(request.path);
        if (findResult != _replies.end()) {
            reply = findResult->second;
        }
        auto findLocation = _locations.find(request.path);
        if (findLocation != _locations.end()) {
            location = findLocation->second;
        }
    }
    if (reply.delayMs > 0) {
        pause(std::chrono::milliseconds(reply.delayMs));
    }
    response.status = reply.status;
    for (auto const& [name, value] : reply.headers) {
        response.set_header(name, value);
    }
    if (!location.empty()) {
        response.set_header("Location", location);
    }
    if (reply.stream == TestReplyStream::Whole) {
        response.set_content(reply.body, "application/json");
    } else if (reply.stream == TestReplyStream::Repeated || reply.stream == TestReplyStream::RepeatedChunked) {
        setRepeatedBody(response, reply);
    } else if (reply.stream == TestReplyStream::BreaksOff || reply.stream == TestReplyStream::OwnChunkFraming) {
        setBrokenBody(response, reply);
    } else {
        setStreamedBody(response, reply);
    }
}

void TestServer::setRepeatedBody(httplib::Response& response, TestReply const& reply)
{
    // The provider runs after the handler has returned and its reply is gone, so it needs its own
    // copy of the body.
    auto body = reply.body;
    auto totalBytes = body.size() * reply.repeatCount;
    // Shared by the copies of the lambda, so that the position carries over from one provider call
    // to the next.
    auto sentBytes = std::make_shared<uint64_t>(0);
    // Sends the next copy of the body, or what is left of it; false when the client is gone.
    auto sendNext = [this, body, totalBytes, sentBytes](httplib::DataSink& sink) {
        auto start = *sentBytes % body.size();
        // For a body of 3 bytes sent twice, the total is 6: the calls at 0 and 3 sent bytes each
        // write 3, and then nothing is left.
        auto length = std::min<uint64_t>(body.size() - start, totalBytes - *sentBytes);
        if (_stopping || !sink.write(body.data() + start, length)) {
            return false;
        }
        *sentBytes += length;
        _numStreamedBytes += length;
        return true;
    };
    if (reply.stream == TestReplyStream::Repeated) {
        response.set_content_provider(totalBytes, "application/octet-stream", [sendNext](size_t, size_t, httplib::DataSink& sink) { return sendNext(sink); });
        return;
    }
    response.set_chunked_content_provider("application/octet-stream", [sendNext, totalBytes, sentBytes](size_t, httplib::DataSink& sink) {
        // Without an announced length the end must be signalled, which happens in the call after
        // the last copy.
        if (*sentBytes == totalBytes) {
            sink.done();
            return true;
        }
        return sendNext(sink);
    });
}

void TestServer::setBrokenBody(httplib::Response& response, TestReply const& reply)
{
    auto body = reply.body;
    auto announcedBytes = body.size();
    if (reply.stream == TestReplyStream::BreaksOff) {
        // A body of 2 bytes with a repeatCount of 500,000 announces 1,000,000 bytes. The second
        // call then returns false and the connection closes after 2; with a repeatCount of 1
        // nothing would be missing.
        announcedBytes *= reply.repeatCount;
    } else {
        // The length stays that of the body, so one call completes it, while the header makes the
        // client read the body's own text as chunk sizes and data.
        response.set_header("Transfer-Encoding", "chunked");
    }
    auto sent = std::make_shared<bool>(false);
    response.set_content_provider(announcedBytes, "application/json", [this, body, sent](size_t, size_t, httplib::DataSink& sink) {
        if (*sent || _stopping || !sink.write(body.data(), body.size())) {
            return false;
        }
        *sent = true;
        _numStreamedBytes += body.size();
        return true;
    });
}

void TestServer::setStreamedBody(httplib::Response& response, TestReply const& reply)
{
    auto stream = reply.stream;
    // At least one byte is needed: with an empty body the trickle loop would spin without writing
    // and so would not notice that the client has gone.
    auto body = reply.body.empty() ? std::string(1, ' ') : reply.body;
    auto pieceInterval = std::chrono::milliseconds(reply.pieceIntervalMs);
    response.set_chunked_content_provider("application/json", [this, stream, body, pieceInterval](size_t, httplib::DataSink& sink) {
        if (stream == TestReplyStream::CloseAfterHeaders) {
            return false;
        }
        if (stream == TestReplyStream::Slowly) {
            // Rounded up, so there are at most 16 pieces: 65,536 bytes go out as 16 pieces of
            // 4,096, but 20 bytes as 10 pieces of 2.
            auto pieceLength = (body.size() + 15) / 16;
            for (size_t start = 0; start < body.size(); start += pieceLength) {
                pause(pieceInterval);
                auto piece = body.substr(start, pieceLength);
                if (_stopping || !sink.write(piece.data(), piece.size())) {
                    return false;
                }
                _numStreamedBytes += piece.size();
            }
            sink.done();
            return true;
        }
        // Stays within one provider call until the client goes or the server stops. Leaving with
        // false, without sink.done(), means the client gets no proper end of the reply.
        while (!_stopping) {
            if (stream == TestReplyStream::Endless) {
                if (!sink.write(body.data(), body.size())) {
                    return false;
                }
                _numStreamedBytes += body.size();
            } else {
                for (auto character : body) {
                    if (_stopping || !sink.write(&character, 1)) {
                        return false;
                    }
                    ++_numStreamedBytes;
                    pause(std::chrono::milliseconds(20));
                }
            }
        }
        return false;
    });
}

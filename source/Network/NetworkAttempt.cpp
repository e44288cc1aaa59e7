#include "NetworkAttempt.h"

#include <cctype>
#include <optional>
#include <stdexcept>

#include "Base/RegularFile.h"

#include "BrokenPipeGuard.h"

namespace
{
    bool isUncompressed(std::string encoding)
    {
        for (auto& character : encoding) {
            character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
        }
        return encoding.empty() || encoding == "identity";
    }
}

httplib::Result NetworkAttempt::send(httplib::Client& client, httplib::Request request, uint64_t maxReplyBytes, RequestDeadline& deadline)
{
    auto const tooLarge = "the reply of the server to " + request.path + " is larger than the limit of " + RegularFile::describeSize(maxReplyBytes);
    std::optional<std::string> refusal;
    std::string body;

    request.set_header("Accept-Encoding", "identity");
    request.response_handler = [&](httplib::Response const& response) {
        auto encoding = response.get_header_value("Content-Encoding");
        if (!isUncompressed(encoding)) {
            refusal = "the server sent the reply to " + request.path + " compressed (" + encoding + ") although none was asked for";
        } else if (response.has_header("Content-Length") && response.get_header_value<uint64_t>("Content-Length") > maxReplyBytes) {
            refusal = tooLarge;
        }
        return !refusal;
    };
    request.content_receiver = [&](char const* data, size_t length, uint64_t, uint64_t) {
        if (body.size() + length > maxReplyBytes) {
            refusal = tooLarge;
            return false;
        }
        body.append(data, length);
        deadline.addMovedBytes(length);
        return true;
    };
    deadline.addMovedBytes(request.body.size());
    client.set_decompress(false);

    httplib::Result result = [&] {
        BrokenPipeGuard guard;
        return client.send(request);
    }();
    deadline.endAttempt();
    if (refusal) {
        throw std::runtime_error(*refusal);
    }
    if (result) {
        result->body = std::move(body);
    }
    return result;
}

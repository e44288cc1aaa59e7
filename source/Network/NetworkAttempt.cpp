#include "NetworkAttempt.h"

#include <cctype>
#include <optional>
#include <stdexcept>

#include "Base/RegularFile.h"

#include "BrokenPipeGuard.h"
#include "ReplyBody.h"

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
    ReplyBody body(maxReplyBytes);

    request.set_header("Accept-Encoding", "identity");
    request.response_handler = [&](httplib::Response const& response) {
        auto encoding = response.get_header_value("Content-Encoding");
        if (!isUncompressed(encoding)) {
            refusal = "the server sent the reply to " + request.path + " compressed (" + encoding + ") although none was asked for";
        } else if (response.has_header("Content-Length") && !body.announceLength(response.get_header_value<uint64_t>("Content-Length"))) {
            refusal = tooLarge;
        }
        return !refusal;
    };
    request.content_receiver = [&](char const* data, size_t length, uint64_t, uint64_t) {
        if (!body.append(data, length)) {
            refusal = body.getSizeBytes() + length > maxReplyBytes ? tooLarge
                                                                   : "the server sent more of the reply to " + request.path + " than the length it announced";
            return false;
        }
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
        result->body = body.take();
    }
    return result;
}

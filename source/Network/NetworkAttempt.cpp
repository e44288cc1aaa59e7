/*
 * Sends one request and collects its reply under a size limit. The response handler judges the
 * headers before any of the body is taken, then the content receiver feeds each piece to the
 * ReplyBody and reports it to the deadline. Both can only stop the transfer by returning false, so
 * they leave the reason in a shared refusal, which is thrown once the client has returned. A
 * transport failure is not thrown but returned as words in the outcome.
 */
#include "NetworkAttempt.h"

#include <cctype>
#include <new>
#include <optional>

#include "Base/RegularFile.h"
#include "Base/StringHelper.h"

#include "BrokenPipeGuard.h"
#include "NetworkReplyError.h"
#include "ReplyBody.h"

namespace
{
    std::string toLower(std::string text)
    {
        // std::tolower is undefined for negative values, which a plain char may hold, hence the
        // cast to unsigned char.
        for (auto& character : text) {
            character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
        }
        return text;
    }

    bool isUncompressed(std::string const& encoding)
    {
        auto lower = toLower(encoding);
        // A missing header reads as an empty string and so counts as uncompressed.
        return lower.empty() || lower == "identity";
    }

    std::string describeBytes(uint64_t count)
    {
        return StringHelper::formatCount(count, "byte");
    }

    std::string describeNoReply(httplib::Error error)
    {
        switch (error) {
        case httplib::Error::Connection:
            return "no connection to the server could be made";
        case httplib::Error::ConnectionTimeout:
            return "no connection to the server was made in time";
        case httplib::Error::BindIPAddress:
            return "the local address of the connection could not be bound";
        case httplib::Error::SSLConnection:
            return "no secure connection to the server could be set up";
        case httplib::Error::SSLLoadingCerts:
            return "the certificate bundle of the program could not be loaded";
        case httplib::Error::SSLServerVerification:
            return "the certificate of the server could not be verified with the certificate bundle of the program";
        case httplib::Error::Write:
            return "the connection closed while the request was sent";
        case httplib::Error::Read:
            return "the connection closed before the server answered";
        default:
            return "the request ended without a reply";
        }
    }

    // What a reply had come to when it broke off: its body short of the length it announced, or a chunked body
    // whose framing could not be read (a chunk size such as "ffff..." beyond any length) or that ended early.
    struct ReplyProgress
    {
        // Set once the headers are in, so it is true even if no byte of the body follows.
        bool began = false;
        bool chunked = false;
        std::optional<uint64_t> announcedBytes;
        uint64_t receivedBytes = 0;

        std::string describeBreak(std::string const& path) const
        {
            if (chunked) {
                return "the chunked reply to " + path + " broke off after " + describeBytes(receivedBytes)
                    + ": a chunk size could not be read or the connection closed";
            }
            if (announcedBytes) {
                return "the reply to " + path + " broke off after " + StringHelper::formatInteger(receivedBytes) + " of the " + describeBytes(*announcedBytes)
                    + " it announced";
            }
            return "the reply to " + path + " broke off after " + describeBytes(receivedBytes);
        }
    };
}

NetworkAttempt::Outcome NetworkAttempt::send(httplib::Client& client, httplib::Request request, uint64_t maxReplyBytes, RequestDeadline& deadline)
{
    auto const tooLarge = "the reply of the server to " + request.path + " is larger than the limit of " + RegularFile::describeSize(maxReplyBytes);
    std::optional<std::string> refusal;
    ReplyBody body(maxReplyBytes);
    ReplyProgress progress;

    request.set_header("Accept-Encoding", "identity");
    // Both handlers hold references to the locals above, which works because the client calls them
    // only within client.send() below.
    request.response_handler = [&](httplib::Response const& response) {
        progress.began = true;
        auto encoding = response.get_header_value("Content-Encoding");
        // A chunked body carries its own framing; a length beside it is no length of the body.
        progress.chunked = toLower(response.get_header_value("Transfer-Encoding")) == "chunked";
        // Checked before the length, so a compressed reply is refused as such whatever its size.
        if (!isUncompressed(encoding)) {
            refusal = "the server sent the reply to " + request.path + " compressed (" + encoding + ") although none was asked for";
        } else if (!progress.chunked && response.has_header("Content-Length")) {
            progress.announcedBytes = response.get_header_value<uint64_t>("Content-Length");
            // A length over the limit ends the transfer here, before any of the body is received.
            if (!body.announceLength(*progress.announcedBytes)) {
                refusal = tooLarge;
            }
        }
        return !refusal;
    };
    request.content_receiver = [&](char const* data, size_t length, uint64_t, uint64_t) {
        if (!body.append(data, length)) {
            // Tells apart why the piece was not taken. With a limit of 1000, 900 bytes held and
            // 200 arriving make 1100, which is too large; with 500 announced, 450 held and 100
            // arriving make 550, within the limit but more than announced.
            refusal = body.getSizeBytes() + length > maxReplyBytes ? tooLarge
                                                                   : "the server sent more of the reply to " + request.path + " than the length it announced";
            return false;
        }
        progress.receivedBytes += length;
        deadline.addMovedBytes(length);
        return true;
    };
    // The request's body is counted in full before sending, the reply's piece by piece as it
    // arrives.
    deadline.addMovedBytes(request.body.size());
    client.set_decompress(false);

    try {
        auto result = [&] {
            // The lambda limits the guard to the send itself; it is gone before the result is
            // looked at.
            BrokenPipeGuard guard;
            return client.send(request);
        }();
        deadline.endAttempt();
        // Comes before the check of the result: a handler that returned false makes the send fail
        // too, and that failure would be described as a request that ended without a reply.
        if (refusal) {
            throw NetworkReplyError(*refusal, false);
        }
        if (!result) {
            // Only a read error after the headers counts as a reply broken off; any other failure
            // is described by its error code alone.
            auto failure = progress.began && result.error() == httplib::Error::Read ? progress.describeBreak(request.path) : describeNoReply(result.error());
            return {.result = std::move(result), .failure = failure, .replyBegan = progress.began};
        }
        // With a content receiver set the library leaves the body of the result empty, so the
        // collected one is put in.
        result->body = body.take();
        return {.result = std::move(result), .failure = {}, .replyBegan = true};
    } catch (std::bad_alloc const&) {
        // An exception out of client.send() skips the endAttempt() above. The progress is declared
        // outside the try, so the message can still name the announced length.
        deadline.endAttempt();
        auto announced = progress.announcedBytes ? " of " + describeBytes(*progress.announcedBytes) : std::string();
        throw NetworkReplyError("there was not enough memory to receive the reply to " + request.path + announced, true);
    }
}

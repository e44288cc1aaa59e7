/*
 * Turns an HTTP status into a JSON-RPC error whose message tells the client what was refused. Both
 * public functions hand their text to McpServer::createInvalidRequestReply; createNoRequestAnswer
 * wraps the result once more, with its own status line text, through createErrorAnswer. Nothing is
 * kept between calls.
 */
#include "McpHttpRefusal.h"

#include <httplib.h>

#include "Base/StringHelper.h"
#include "McpServer.h"

namespace
{
    // In the words of the framing: the HTTP layer's longest line, and the longest header it is given.
    size_t constexpr MaxHeaderLineBytes = CPPHTTPLIB_HEADER_MAX_LENGTH;
    // The framing in McpRequestFraming.cpp has its own constant of the same value; change both
    // together, or the text of a 400 names a limit that does not apply.
    size_t constexpr MaxHeaderBytes = 64 * 1024;

    std::string describe(int status, size_t maxBodyBytes)
    {
        // Each case returns, so none falls through, and the default gives any other status a text
        // with its number. Only 413 uses maxBodyBytes; 400 and 414 quote the constants above, so
        // that the words follow the line limit httplib is built with.
        switch (status) {
        case 400:
            return "The server could not read this request. It takes a POST to /mcp in HTTP/1.1 with exactly one Host header, header lines of up to "
                + StringHelper::formatByteSize(MaxHeaderLineBytes) + " and " + StringHelper::formatByteSize(MaxHeaderBytes)
                + " in all, a Content-Length of digits (or chunks), and the whole body within the time it is given.";
        case 403:
            return "The server takes requests only from this machine: the Host or Origin header of this request names another one.";
        case 404:
            return "The server answers only at the path /mcp.";
        case 405:
            return "The server takes only POST requests at /mcp.";
        case 411:
            return "A POST needs a Content-Length header or a chunked body.";
        case 413:
            return "The request's body is larger than the " + StringHelper::formatByteSize(maxBodyBytes) + " that the server takes. Send a smaller one.";
        case 414:
            return "The request's path is longer than the " + StringHelper::formatByteSize(MaxHeaderLineBytes) + " that the server reads.";
        default:
            return "The server could not answer this request (HTTP status " + std::to_string(status) + ").";
        }
    }
}

std::string McpHttpRefusal::createReply(int status, size_t maxBodyBytes)
{
    return McpServer::createInvalidRequestReply(describe(status, maxBodyBytes));
}

std::string McpHttpRefusal::createNoRequestAnswer(std::chrono::seconds timeout)
{
    return McpServer::createErrorAnswer(
        "408 Request Timeout",
        McpServer::createInvalidRequestReply(
            "No request arrived on this connection within " + std::to_string(timeout.count())
            + " s, and the server closed it. Send the request again on a new connection."));
}

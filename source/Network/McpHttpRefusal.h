#pragma once

#include <chrono>
#include <cstddef>
#include <string>

// What the MCP endpoint answers where it refuses a request at the level of HTTP: a JSON-RPC error without an id
// that says in words what was refused and what to send instead, as the body that such an answer would otherwise
// go without (a 400 of a header that the HTTP layer could not read, a 403 of a foreign host, a 413 of a body
// beyond the limit).
namespace McpHttpRefusal
{
    // The body of an answer of the status; the limits are those that the request met.
    std::string createReply(int status, size_t maxBodyBytes);

    // The whole HTTP answer (408) to a connection on which no request arrived within the timeout.
    std::string createNoRequestAnswer(std::chrono::seconds timeout);
}

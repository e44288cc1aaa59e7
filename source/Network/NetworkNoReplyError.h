#pragma once

#include <stdexcept>
#include <string>

// No attempt of a request got a reply: the server is down, unreachable or its name unknown. The message stays
// the one callers know; the reason tells the log which request failed and why.
class NetworkNoReplyError : public std::runtime_error
{
public:
    explicit NetworkNoReplyError(std::string reason)
        : std::runtime_error("Error connecting to the server.")
        , _reason(std::move(reason))
    {}

    std::string const& getReason() const { return _reason; }

private:
    std::string _reason;
};

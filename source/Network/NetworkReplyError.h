#pragma once

#include <stdexcept>
#include <string>

// A reply came but is not taken, in words that say which limit it met: "the reply of the server to /login is
// larger than the limit of 1 MiB". A reply beyond a limit or sent compressed comes the same way again, so trying
// again helps only where memory ran short.
class NetworkReplyError : public std::runtime_error
{
public:
    NetworkReplyError(std::string const& reason, bool retryMayHelp)
        : std::runtime_error(reason)
        , _retryMayHelp(retryMayHelp)
    {}

    bool isRetryHelpful() const { return _retryMayHelp; }

private:
    bool _retryMayHelp;
};

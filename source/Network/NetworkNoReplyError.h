#pragma once

#include <stdexcept>
#include <string>

#include "NetworkOutcome.h"

// No attempt of a request got a reply: the server is down, unreachable or its name unknown. The message stays
// the one callers know; the reason tells the log which request failed and why, the outcome whether the request
// may have arrived.
class NetworkNoReplyError : public std::runtime_error
{
public:
    NetworkNoReplyError(NetworkOutcomeKind outcome, std::string reason)
        : std::runtime_error("Error connecting to the server.")
        , _outcome(outcome)
        , _reason(std::move(reason))
    {}

    NetworkOutcomeKind getOutcome() const { return _outcome; }
    std::string const& getReason() const { return _reason; }

private:
    NetworkOutcomeKind _outcome;
    std::string _reason;
};

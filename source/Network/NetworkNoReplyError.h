#pragma once

#include <stdexcept>
#include <string>

#include "NetworkOutcome.h"

// No attempt of a request got a whole reply: the server is down, unreachable or its name unknown, or its reply
// broke off. The message stays the one callers know; the reason tells the log which request failed and why, the
// outcome whether the request may have arrived, and the reply's fault what a person is shown beside the outcome
// (empty where the outcome says it all).
class NetworkNoReplyError : public std::runtime_error
{
public:
    NetworkNoReplyError(NetworkOutcomeKind outcome, std::string reason, std::string replyFault = {})
        : std::runtime_error("Error connecting to the server.")
        , _outcome(outcome)
        , _reason(std::move(reason))
        , _replyFault(std::move(replyFault))
    {}

    NetworkOutcomeKind getOutcome() const { return _outcome; }
    std::string const& getReason() const { return _reason; }
    std::string const& getReplyFault() const { return _replyFault; }

private:
    NetworkOutcomeKind _outcome;
    std::string _reason;
    std::string _replyFault;
};

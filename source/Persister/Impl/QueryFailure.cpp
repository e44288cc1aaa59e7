#include "QueryFailure.h"

#include <cctype>

std::string describeQueryFailure(std::string const& failure, std::string const& retryHint, NetworkOutcome const& outcome)
{
    if (outcome.replyFault.empty()) {
        return failure + retryHint;
    }
    auto fault = outcome.replyFault;
    fault.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(fault.front())));
    return failure + " " + fault + "." + (outcome.retryMayHelp ? retryHint : "");
}

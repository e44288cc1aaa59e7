#include "QueryFailure.h"

#include <cctype>

#include "Network/NetworkService.h"

std::string describeQueryFailure(std::string const& failure, std::string const& retryHint, NetworkOutcome const& outcome)
{
    auto fault = outcome.kind == NetworkOutcomeKind::FailureStatus ? outcome.describeFailureStatus(NetworkService::get().getServerAddress())
                                                                   : outcome.replyFault;
    if (fault.empty()) {
        return failure + retryHint;
    }
    fault.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(fault.front())));
    return failure + " " + fault + "." + (outcome.retryMayHelp ? retryHint : "");
}

#include "ServerChangeFailure.h"

#include "Network/NetworkService.h"

namespace
{
    std::string describe(NetworkOutcome const& outcome, ServerChangeTexts const& texts)
    {
        auto const address = NetworkService::get().getServerAddress();
        auto const server = "The server " + address;
        auto const subject = texts.subject + " ";
        switch (outcome.kind) {
        case NetworkOutcomeKind::Done:
        case NetworkOutcomeKind::Refused:
            return texts.refused;
        case NetworkOutcomeKind::Redirected:
            return outcome.describeRedirection(address) + ". A request that changes the server is not sent again when redirected, so " + subject + "was not "
                + texts.pastParticiple + ". Please check the server address.";
        case NetworkOutcomeKind::NotReached:
            return server + " could not be reached, so " + subject + "was not " + texts.pastParticiple + ".";
        case NetworkOutcomeKind::NoAnswerInTime:
            return server + " did not answer in time: " + subject + "may or may not have been " + texts.pastParticiple + ".";
        case NetworkOutcomeKind::UnreadableAnswer:
            return "The answer of the server " + address + " could not be read: " + subject + "may or may not have been " + texts.pastParticiple + ".";
        case NetworkOutcomeKind::ClosedAfterSending:
            return "The connection to the server " + address + " closed after the request was sent: " + subject + "may have been " + texts.pastParticiple + ".";
        }
        return texts.refused;
    }
}

PersisterRequestOutcome makeServerChangeError(_PersisterRequest const& request, NetworkOutcome const& outcome, ServerChangeTexts const& texts)
{
    return makeError(request, describe(outcome, texts), outcome.kind == NetworkOutcomeKind::Refused);
}

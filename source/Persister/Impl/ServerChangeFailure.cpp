/*
 * Builds the error for a server-changing request, with a text that says whether the change did not
 * happen or may have happened. The outcome kind selects the sentence, the request's own words fill
 * it, and the server address is read from NetworkService when the text is built.
 */
#include "ServerChangeFailure.h"

#include "Network/NetworkService.h"

namespace
{
    // Raises only ASCII a to z, independent of the locale; empty text and text with any other
    // first character come back unchanged.
    std::string startSentence(std::string text)
    {
        if (!text.empty() && text.front() >= 'a' && text.front() <= 'z') {
            text.front() = static_cast<char>(text.front() - 'a' + 'A');
        }
        return text;
    }

    std::string describe(NetworkOutcome const& outcome, ServerChangeTexts const& texts)
    {
        auto const address = NetworkService::get().getServerAddress();
        auto const unanswered = startSentence(outcome.describeUnanswered(address));
        // The trailing space lets each branch append its verb directly.
        auto const subject = texts.subject + " ";
        switch (outcome.kind) {
        case NetworkOutcomeKind::Done:
        case NetworkOutcomeKind::Refused:
            return texts.refused;
        case NetworkOutcomeKind::FailureStatus:
            return startSentence(outcome.describeFailureStatus(address)) + ", so " + subject + "was not " + texts.pastParticiple + ". Please try again later.";
        case NetworkOutcomeKind::Redirected:
            return outcome.describeRedirection(address) + ". A request that changes the server is not sent again when redirected, so " + subject + "was not "
                + texts.pastParticiple + ". Please check the server address.";
        case NetworkOutcomeKind::NotReached:
            return unanswered + ", so " + subject + "was not " + texts.pastParticiple + ".";
        // These kinds leave the result open: with "the user 'ann'" and "created" the text ends
        // "the user 'ann' may or may not have been created."
        case NetworkOutcomeKind::NoAnswerInTime:
        case NetworkOutcomeKind::UnreadableAnswer:
            return unanswered + ": " + subject + "may or may not have been " + texts.pastParticiple + ".";
        case NetworkOutcomeKind::ClosedAfterSending:
            return unanswered + ": " + subject + "may have been " + texts.pastParticiple + ".";
        }
        return texts.refused;
    }
}

PersisterRequestOutcome makeServerChangeError(_PersisterRequest const& request, NetworkOutcome const& outcome, ServerChangeTexts const& texts)
{
    // The flag is true for Refused alone; a failure status does not set it.
    return makeError(request, describe(outcome, texts), outcome.kind == NetworkOutcomeKind::Refused);
}

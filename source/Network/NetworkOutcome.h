#pragma once

#include <string>

// What became of a request that changes the server, as far as the client can tell. Only the server's answer
// says whether it did the work; without an answer a request that went out may have been carried out or not.
enum class NetworkOutcomeKind
{
    Done,
    Refused,             // the server answered that it did not do it: a negative result
    FailureStatus,       // the server answered with a status other than 2xx, for a fault or a pause of its own: it did not do it
    Redirected,          // the server pointed elsewhere; the request was not sent there
    NotReached,          // the request never left: no connection or no secure channel
    NoAnswerInTime,      // no complete answer by the deadline: the request may have arrived
    ClosedAfterSending,  // the connection ended once the request had gone out: it may have arrived
    UnreadableAnswer,    // a success status with a reply that does not read as this operation's: it may have been done
};

struct NetworkOutcome
{
    NetworkOutcomeKind kind = NetworkOutcomeKind::Done;
    std::string redirectionTarget;  // where the server pointed, with Redirected
    int httpStatus = 0;             // the status the server answered, with FailureStatus
    // What went wrong, in words, where the kind alone does not say it: "the reply of the server to /login is
    // larger than the limit of 1 MiB", "the reply to /x broke off after 10 of the 90 bytes it announced", "there
    // was not enough memory to take in the reply". Empty otherwise.
    std::string replyFault;
    // False where the same reply would come again: one beyond a limit or sent compressed.
    bool retryMayHelp = true;

    bool isDone() const { return kind == NetworkOutcomeKind::Done; }

    // Whether the request went without an answer that says what the server did.
    bool isUnanswered() const
    {
        return kind == NetworkOutcomeKind::NotReached || kind == NetworkOutcomeKind::NoAnswerInTime || kind == NetworkOutcomeKind::ClosedAfterSending
            || kind == NetworkOutcomeKind::UnreadableAnswer;
    }

    // What became of an unanswered request, to go on a message: "the server <address> could not be reached",
    // "... did not answer in time", "the connection to the server <address> closed after the request was sent",
    // "the answer of the server <address> could not be read"; the reply's fault follows in parentheses.
    std::string describeUnanswered(std::string const& serverAddress) const
    {
        auto const description = describeUnansweredKind(serverAddress);
        return replyFault.empty() ? description : description + " (" + replyFault + ")";
    }

    // "The server <address> redirected the request to <target>", for Redirected.
    std::string describeRedirection(std::string const& serverAddress) const
    {
        auto const server = "The server " + serverAddress;
        return redirectionTarget.empty() ? server + " answered with a redirection that names no target"
                                         : server + " redirected the request to " + redirectionTarget;
    }
    // "the server <address> answered with an error (HTTP status 503)", for FailureStatus.
    std::string describeFailureStatus(std::string const& serverAddress) const
    {
        return "the server " + serverAddress + " answered with an error (HTTP status " + std::to_string(httpStatus) + ")";
    }
    bool operator==(NetworkOutcome const&) const = default;

private:
    std::string describeUnansweredKind(std::string const& serverAddress) const
    {
        switch (kind) {
        case NetworkOutcomeKind::NotReached:
            return "the server " + serverAddress + " could not be reached";
        case NetworkOutcomeKind::NoAnswerInTime:
            return "the server " + serverAddress + " did not answer in time";
        case NetworkOutcomeKind::ClosedAfterSending:
            return "the connection to the server " + serverAddress + " closed after the request was sent";
        case NetworkOutcomeKind::UnreadableAnswer:
            return "the answer of the server " + serverAddress + " could not be read";
        case NetworkOutcomeKind::Done:
        case NetworkOutcomeKind::Refused:
        case NetworkOutcomeKind::FailureStatus:
        case NetworkOutcomeKind::Redirected:
            break;
        }
        return "the server " + serverAddress + " answered";  // not asked for: these kinds come with an answer
    }
};

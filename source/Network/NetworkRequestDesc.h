#pragma once

#include <functional>
#include <string>

namespace httplib
{
    struct Request;
}

// Whether the server ends in the same state however often it receives the request: only then may an attempt
// that failed after the request went out be sent again (an upload sent twice would be stored twice), or a
// redirection be followed (a loop would resend it, another host would receive its password).
enum class NetworkRequestEffect
{
    ChangesNothing,
    ChangesServer,
};

// A server that moved a page points from the old place to the new one, perhaps over a hop or two; a longer chain
// is a loop or a misconfiguration, and every hop costs the request's deadline.
constexpr int MaxRedirectionsOfARequestThatChangesNothing = 5;

// How many redirections a request follows, to the same server only: none for one that changes the server.
constexpr int getMaxRedirections(NetworkRequestEffect effect)
{
    return effect == NetworkRequestEffect::ChangesNothing ? MaxRedirectionsOfARequestThatChangesNothing : 0;
}

// Which size limit the reply gets. The limit also bounds the time a reply may take (see NetworkTransportLimits),
// so a request whose answer is small, like the logout at the end of kivo-cli, gets a small one.
enum class NetworkReplyKind
{
    Result,   // the outcome of one operation
    List,     // entries, users or reactions
    Content,  // downloaded contents and pictures
};

// One HTTP request of a server operation, for NetworkService::executeRequest. The builders of
// NetworkRequestFunctions take the effect without a default, so that no request leaves it out; a description made
// by hand changes the server, the side that resends and redirects nothing. The request is made anew for every
// attempt and redirection target; the builders capture their fields by reference, so the fields must outlive
// the request.
struct NetworkRequestDesc
{
    std::function<httplib::Request(std::string const& path)> makeRequest;
    NetworkRequestEffect effect = NetworkRequestEffect::ChangesServer;
    NetworkReplyKind replyKind = NetworkReplyKind::Result;
};

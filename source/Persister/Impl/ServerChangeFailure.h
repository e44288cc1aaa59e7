#pragma once

#include <string>

#include "Network/NetworkOutcome.h"

#include "PersisterRequest.h"

// The words of a request that changes the server, for when it did not come back done.
struct ServerChangeTexts
{
    std::string refused;         // the server answered without doing it: "The server did not create the user 'ann'."
    std::string subject;         // what the request acts on: "the user 'ann'"
    std::string pastParticiple;  // what it does to it: "created"
};

// The error of such a request says what became of it: refused, never sent, or sent without an answer and so
// perhaps carried out; a person must not take an upload that may have arrived for one that never left.
PersisterRequestOutcome makeServerChangeError(_PersisterRequest const& request, NetworkOutcome const& outcome, ServerChangeTexts const& texts);

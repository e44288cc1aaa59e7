#pragma once

#include <string>

#include "Network/NetworkOutcome.h"

// The message of a query that came back without its result, with what was wrong with the reply where the outcome
// knows it: "Failed to retrieve browser data. The reply of the server to /getversionedsimulationlist is larger
// than the limit of 64 MiB.", "... The server <address> answered with an error (HTTP status 503)." The retry hint
// (" Please try again.") follows only where trying again may help: a reply beyond a limit or sent compressed comes
// the same way again.
std::string describeQueryFailure(std::string const& failure, std::string const& retryHint, NetworkOutcome const& outcome);

#pragma once

#include <string>

// Handle of one persister request: the decimal text of a running request number ("1", "2", ...).
struct PersisterRequestId
{
    std::string value;

    auto operator<=>(PersisterRequestId const&) const = default;
};

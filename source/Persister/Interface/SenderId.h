#pragma once

#include <string>

// Name of a requester; the persister collects errors per sender.
struct SenderId
{
    std::string value;

    auto operator<=>(SenderId const&) const = default;
};

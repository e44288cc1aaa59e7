#pragma once

#include <string>

// Error text of one failed persister request.
struct PersisterErrorInfo
{
    std::string message;

    bool operator==(PersisterErrorInfo const&) const = default;
};

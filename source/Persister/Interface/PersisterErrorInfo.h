#pragma once

#include <string>

// Error text of one failed persister request.
struct PersisterErrorInfo
{
    std::string message;
    // The server answered and did not do what was asked: only then do a dialog's hints at the reasons apply.
    bool refusedByServer = false;

    bool operator==(PersisterErrorInfo const&) const = default;
};

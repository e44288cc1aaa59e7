#pragma once

#include <string>

// Error text of one failed persister request.
struct PersisterErrorInfo
{
    std::string message;
    // The server answered and did not do what was asked: only then do a dialog's hints at the reasons apply.
    bool refusedByServer = false;
    // The request found no memory for its work, even after what could be given back; the message says what became of
    // the world.
    bool forLackOfMemory = false;

    bool operator==(PersisterErrorInfo const&) const = default;
};

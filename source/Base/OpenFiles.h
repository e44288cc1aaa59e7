#pragma once

#include <cstddef>

// The open files of the process: a server that keeps a socket for each client meets their limit first.
namespace OpenFiles
{
    // Raises the soft limit to the hard one, where it is lower, and returns the soft limit then in force.
    size_t raiseLimit();
    size_t countOpen();
}

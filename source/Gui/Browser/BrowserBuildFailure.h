#pragma once

#include <exception>
#include <string>

#include "BrowserWorkspace.h"

// A list whose folder tree could not be built, told to the user in words and to the log with the exception's own
// text, or in words where memory ran out. The browser then keeps the list it showed before.
namespace BrowserBuildFailure
{
    // "the server's public simulations", "the genomes on this computer", ...
    std::string getListName(WorkspaceId const& id);

    // Logs the failure and returns the sentence for the user, such as "The list of the server could not be shown:
    // there was not enough memory for it. The previous list is kept."
    std::string report(std::string const& listName, std::exception_ptr const& failure, bool previousListKept);
    // Reports it and shows the sentence in the message dialog.
    void reportInDialog(std::string const& listName, std::exception_ptr const& failure, bool previousListKept);
}

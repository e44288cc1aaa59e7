#pragma once

#include <string>
#include <system_error>

// Why the system refused a path, for messages that name the path before it. The system's own text of a loop
// ("Too many levels of symbolic links") names no loop to a reader who did not make one; the other reasons are
// the system's words ("Permission denied"), which say what to mend.
namespace FileSystemErrorText
{
    std::string describe(std::error_code const& error);
    // The same for an errno value.
    std::string describe(int errorNumber);
}

#pragma once

#include <string>
#include <system_error>

// Why the system refused a path, in kivo's words: a clause without a full stop for after the path's message
// ("The file 'x.sim' could not be opened: kivo has no permission to read it."). The system's own texts ("Permission
// denied", "No such file or directory") speak of calls, not of what the reader can mend; every message about a
// refused path takes its reason from here.
namespace FileSystemErrorText
{
    // Whether the path was to be read or written: a refusal of the permission or a missing entry mean other
    // things for each.
    enum class FileAccess
    {
        Read,
        Write,
    };

    std::string describe(int errorNumber, FileAccess access);
    // The same for an error code of the file system library or the system; other codes keep their category's text.
    std::string describe(std::error_code const& error, FileAccess access);
}

#include "FileSystemErrorText.h"

std::string FileSystemErrorText::describe(std::error_code const& error)
{
    if (error == std::errc::too_many_symbolic_link_levels) {
        return "it leads into a loop of symbolic links";
    }
    return error.message();
}

std::string FileSystemErrorText::describe(int errorNumber)
{
    return describe(std::error_code(errorNumber, std::generic_category()));
}

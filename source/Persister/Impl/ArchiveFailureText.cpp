/*
 * Turns an exception caught around archive work into a sentence for the user. The exception's type
 * is tested before its text, so a matching text in some other exception is passed on unchanged.
 */
#include "ArchiveFailureText.h"

#include <ios>
#include <string_view>

#include <cereal/details/helpers.hpp>

#include "Base/FileSystemErrorText.h"

std::string cereal::describeArchiveFailure(std::exception const& exception)
{
    std::string_view const text = exception.what();
    if (dynamic_cast<Exception const*>(&exception)) {
        // A blob or a stream that holds fewer bytes than the next value, the archive's header byte included.
        if (text.starts_with("Failed to read ")) {
            return "The data ends early: the file is cut short or damaged.";
        }
        if (text.starts_with("Failed to write ")) {
            return "The data could not be put into its stream.";
        }
    }
    if (auto const streamFailure = dynamic_cast<std::ios_base::failure const*>(&exception)) {
        auto const& code = streamFailure->code();
        // A code of this category says only that the stream failed; other codes carry a cause that
        // can be described.
        if (code.category() == std::iostream_category()) {
            return "The file could not be read.";
        }
        return "The file could not be read: " + FileSystemErrorText::describe(code, FileSystemErrorText::FileAccess::Read) + ".";
    }
    return std::string(text);
}

#pragma once

#include <exception>
#include <string>

namespace cereal
{
    // What a failure inside a read or a write of the archive means, in kivo's words: the archive library's own texts
    // ("Failed to read 1 bytes from input stream! Read 0") and the stream's ("basic_ios::clear: iostream error") name
    // their functions, not what happened to the data. Other texts are kivo's own and are kept.
    std::string describeArchiveFailure(std::exception const& exception);
}

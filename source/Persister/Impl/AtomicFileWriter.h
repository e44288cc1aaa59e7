#pragma once

#include <filesystem>
#include <string>

// Replaces a file as a whole: the bytes go to a temporary file beside the target, are flushed to
// the disk and then renamed over the target, so a failed or interrupted save never destroys the
// previous file. Temporary files that killed saves of this program left in the folder are removed.
// Throws a KivoException naming the file on failure.
void writeFileAtomically(std::filesystem::path const& filename, std::string const& bytes);

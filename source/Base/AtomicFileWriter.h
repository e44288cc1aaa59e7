#pragma once

#include <filesystem>
#include <string>

// Replaces a file as a whole: the bytes go to a temporary file beside the target, are flushed to
// the disk and then renamed over the target, so a failed or interrupted save never destroys the
// previous file. Temporary files that killed saves of this program left in the folder are removed.
// A symbolic link is followed, so the link stays and the file it names is replaced; a target that exists
// and is no regular file (a folder, device, FIFO or socket) is refused and left as it is.
// Throws a KivoException naming the file and the system's reason on failure.
enum class FileFlush
{
    ToDisk,
    // For files rewritten on every change or every second, such as the settings or the debug profile.
    Skipped,
};
void writeFileAtomically(std::filesystem::path const& filename, std::string const& bytes, FileFlush flush = FileFlush::ToDisk);

// The file that a save to the path replaces: the end of its chain of symbolic links, which may not exist
// yet. Throws a KivoException when that file exists and is no regular file.
std::filesystem::path resolveSaveTarget(std::filesystem::path const& filename);

// Throws a KivoException with the system's reason when a save to the path would fail for its place, before
// any work is spent on what to save: the target is no regular file, or the folder that would hold it (or the
// nearest existing folder above, in which the save creates the rest) takes no new file.
void checkSaveTargetWritable(std::filesystem::path const& filename);

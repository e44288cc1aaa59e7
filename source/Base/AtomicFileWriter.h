#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Replaces a file as a whole: the bytes go to a temporary file beside the target, are flushed to
// the disk and then renamed over the target, so a failed or interrupted save never destroys the
// previous file. Temporary files that killed saves of this program left in the folder are removed.
// A symbolic link is followed, so the link stays and the file it names is replaced; a target that exists
// and is no regular file (a folder, device, FIFO or socket) is refused and left as it is.
// Throws a KivoException naming the target and the reason in kivo's words (FileSystemErrorText) on failure; the
// temporary file is named nowhere, since it is gone by then and is no name the user gave.
enum class FileFlush
{
    ToDisk,
    // For files rewritten on every change or every second, such as the settings or the debug profile.
    Skipped,
};

// Whether a save creates the folders missing on the way to a file that the path names directly. A file named
// through a symbolic link must have its folder already: a link into a folder that does not exist is refused.
enum class MissingFolders
{
    Refused,
    Created,
};

void writeFileAtomically(
    std::filesystem::path const& filename,
    std::string const& bytes,
    FileFlush flush = FileFlush::ToDisk,
    MissingFolders missingFolders = MissingFolders::Refused);

// A file written in pieces that replaces its target, as writeFileAtomically does, only when committed; left
// uncommitted (a failure on the way), it removes its temporary file and the target stays as it was.
class AtomicFileStream
{
public:
    explicit AtomicFileStream(std::filesystem::path const& path, MissingFolders missingFolders = MissingFolders::Refused);
    ~AtomicFileStream();

    AtomicFileStream(AtomicFileStream const&) = delete;
    AtomicFileStream& operator=(AtomicFileStream const&) = delete;

    void write(std::string_view bytes);
    void commit(FileFlush flush = FileFlush::ToDisk);

private:
    std::filesystem::path _filename;
    std::filesystem::path _temporaryPath;
    int _fileDescriptor = -1;
};

// Where a save to the path goes; the save and the check before it both ask this, so they cannot disagree.
struct SaveTarget
{
    // The end of the path's chain of symbolic links, which may not exist yet.
    std::filesystem::path file;
    // The nearest existing folder on the way to the file: its folder, or the one in which the save creates the rest.
    std::filesystem::path existingFolder;
};

// Throws a KivoException when no save may go to the path: it names a folder (it ends with a separator), the
// file exists and is no regular file, a link names a file in a folder that does not exist, or the system
// refuses to look at the way there.
SaveTarget locateSaveTarget(std::filesystem::path const& filename, MissingFolders missingFolders);

// The file that a save to the path replaces (see locateSaveTarget).
std::filesystem::path resolveSaveTarget(std::filesystem::path const& filename);

// Throws a KivoException with the reason when a save to the path would fail for its place, before
// any work is spent on what to save: locateSaveTarget refuses it, the nearest existing folder takes no new
// file, or its file system takes not a byte (it is full). A file system with some room that the save then
// outgrows is told by the save.
void checkSaveTargetWritable(std::filesystem::path const& filename, MissingFolders missingFolders);

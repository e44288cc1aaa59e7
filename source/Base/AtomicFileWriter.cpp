#include "AtomicFileWriter.h"

#include <atomic>
#include <cerrno>
#include <climits>

#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Base/FileSystemErrorText.h"
#include "Base/KivoException.h"
#include "Base/StringHelper.h"

namespace
{
    std::string describeWriteError(int errorNumber)
    {
        return FileSystemErrorText::describe(errorNumber, FileSystemErrorText::FileAccess::Write);
    }

    std::string describeErrno()
    {
        return describeWriteError(errno);
    }

    // Links are counted as the system does, so a loop of links ends as it would for open().
    constexpr int MaxLinksFollowed = 40;

    // Built in steps: "'" + a temporary string makes GCC 12 report a false -Wrestrict overlap.
    std::string quoted(std::filesystem::path const& path)
    {
        std::string result = "'";
        result += path.string();
        result += "'";
        return result;
    }

    // A file named without a folder lies in the working folder, which messages call '.'.
    std::filesystem::path orWorkingFolder(std::filesystem::path const& folder)
    {
        return folder.empty() ? std::filesystem::path(".") : folder;
    }

    char const* describeFileType(mode_t mode)
    {
        if (S_ISDIR(mode)) {
            return "a folder";
        }
        if (S_ISCHR(mode) || S_ISBLK(mode)) {
            return "a device";
        }
        if (S_ISFIFO(mode)) {
            return "a FIFO";
        }
        if (S_ISSOCK(mode)) {
            return "a socket";
        }
        return "no regular file";
    }

    std::filesystem::path makeTemporaryPath(std::filesystem::path const& filename)
    {
        static std::atomic<uint64_t> counter = 0;
        // Hidden, and unique per process and call, so concurrent saves never share a temporary file.
        auto suffix = ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        // A name that the folder takes must not fail for its longer temporary name: the name is shortened.
        auto base = filename.filename().string();
        base.resize(std::min(base.size(), static_cast<size_t>(NAME_MAX) - 1 - suffix.size()));
        return filename.parent_path() / ("." + base + suffix);
    }

    // The writing process of ".NAME.tmp-PID-N", or none for other names.
    std::optional<pid_t> findWritingProcess(std::string_view name)
    {
        auto const marker = name.rfind(".tmp-");
        if (name.size() < 2 || name.front() != '.' || marker == std::string_view::npos || marker == 0) {
            return std::nullopt;
        }
        auto const numbers = name.substr(marker + 5);
        auto const separator = numbers.find('-');
        if (separator == std::string_view::npos || separator == 0 || separator + 1 == numbers.size()) {
            return std::nullopt;
        }
        pid_t pid = 0;
        auto const [pidEnd, pidError] = std::from_chars(numbers.data(), numbers.data() + separator, pid);
        uint64_t counter = 0;
        auto const [counterEnd, counterError] = std::from_chars(numbers.data() + separator + 1, numbers.data() + numbers.size(), counter);
        if (pidError != std::errc() || pidEnd != numbers.data() + separator || counterError != std::errc() || counterEnd != numbers.data() + numbers.size()
            || pid <= 0) {
            return std::nullopt;
        }
        return pid;
    }

    // A save killed between creating and renaming its temporary file leaves it behind; the next save into
    // the folder removes those whose writer is gone. Files of running processes (this one included) stay.
    void removeStaleTemporaryFiles(std::filesystem::path const& folder)
    {
        std::error_code error;
        std::filesystem::directory_iterator entries(orWorkingFolder(folder), error);
        for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
            auto const name = entries->path().filename().string();
            auto const pid = findWritingProcess(name);
            if (!pid || *pid == ::getpid() || ::kill(*pid, 0) == 0 || errno != ESRCH) {
                continue;
            }
            std::error_code ignored;
            if (entries->is_regular_file(ignored)) {
                std::filesystem::remove(entries->path(), ignored);
            }
        }
    }

    // The programs ignore SIGXFSZ, so a write past the limit of the file size fails with EFBIG instead of ending them.
    std::string describeFileSizeLimit(std::filesystem::path const& filename)
    {
        auto result = std::string("The file is larger than the limit of the file size that the system gives this program");
        rlimit limit{};
        if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
            result += " (" + StringHelper::formatInteger(limit.rlim_cur) + " bytes)";
        }
        return result + ", so " + quoted(filename) + " was left as it was.";
    }

    std::string describeFullFileSystem(std::filesystem::path const& filename)
    {
        auto const folder = orWorkingFolder(filename.parent_path());
        return "The file system of the folder " + quoted(folder) + " ran out of room while the file was written, so " + quoted(filename)
            + " was left as it was.";
    }

    // The temporary file is removed with the failed save and is no name the user knows, so the message names the target.
    std::string describeWriteFailure(std::filesystem::path const& filename)
    {
        if (errno == EFBIG) {
            return describeFileSizeLimit(filename);
        }
        if (errno == ENOSPC) {
            return describeFullFileSystem(filename);
        }
        return "Could not save to " + quoted(filename) + ": " + describeErrno() + ". The file was left as it was.";
    }

    // A folder of a special file system (/proc, /sys) exists and yet makes no new file: open() says ENOENT there.
    std::string describeNewFileRefusal(std::filesystem::path const& path, std::filesystem::path const& folder, int errorNumber)
    {
        auto const shownFolder = orWorkingFolder(folder);
        auto const prefix = "Could not save to " + quoted(path) + ": ";
        if (errorNumber == ENOENT) {
            std::error_code ignored;
            return prefix
                + (std::filesystem::is_directory(shownFolder, ignored) ? "the file system of the folder " + quoted(shownFolder) + " takes no new files."
                                                                       : "the folder " + quoted(shownFolder) + " does not exist.");
        }
        return prefix + "the folder " + quoted(shownFolder) + " takes no new file: " + describeWriteError(errorNumber) + ".";
    }

    void writeAll(int fileDescriptor, std::string_view bytes, std::filesystem::path const& filename)
    {
        size_t written = 0;
        while (written < bytes.size()) {
            auto const result = ::write(fileDescriptor, bytes.data() + written, bytes.size() - written);
            if (result < 0) {
                if (errno == EINTR) {
                    continue;
                }
                throw FileNotSavedException(describeWriteFailure(filename));
            }
            written += static_cast<size_t>(result);
        }
    }
}

namespace
{
    std::filesystem::path followLinks(std::filesystem::path const& filename)
    {
        auto target = filename;
        for (int followed = 0;; ++followed) {
            struct stat status
            {};
            if (::lstat(target.c_str(), &status) != 0) {
                if (errno == ENOENT) {
                    return target;
                }
                throw FileNotSavedException("Could not save to " + quoted(filename) + ": " + describeErrno() + ".");
            }
            if (S_ISREG(status.st_mode)) {
                return target;
            }
            if (!S_ISLNK(status.st_mode)) {
                throw FileNotSavedException(
                    quoted(filename) + " is not a regular file (it is " + describeFileType(status.st_mode) + "), so nothing was saved to it.");
            }
            if (followed == MaxLinksFollowed) {
                throw FileNotSavedException("Could not save to " + quoted(filename) + ": " + describeWriteError(ELOOP) + ".");
            }
            std::error_code error;
            auto const linked = std::filesystem::read_symlink(target, error);
            if (error) {
                throw FileNotSavedException(
                    "Could not save to " + quoted(filename) + ": " + FileSystemErrorText::describe(error, FileSystemErrorText::FileAccess::Write) + ".");
            }
            target = linked.is_absolute() ? linked : target.parent_path() / linked;
        }
    }

    std::filesystem::path findExistingFolder(std::filesystem::path const& path, std::filesystem::path const& file)
    {
        auto folder = file.parent_path();
        struct stat status
        {};
        while (::stat(folder.empty() ? "." : folder.c_str(), &status) != 0) {
            if (errno != ENOENT || !folder.has_relative_path()) {
                throw FileNotSavedException("Could not save to " + quoted(path) + ": " + describeErrno() + ".");
            }
            // No folder can be made where a link points nowhere.
            if (::lstat(folder.c_str(), &status) == 0) {
                throw FileNotSavedException(
                    "Could not save to " + quoted(path) + ": " + quoted(folder) + " is a symbolic link to a folder that does not exist.");
            }
            folder = folder.parent_path();
        }
        return folder;
    }
}

SaveTarget locateSaveTarget(std::filesystem::path const& path, MissingFolders missingFolders)
{
    if (!path.has_filename()) {
        throw FileNotSavedException(quoted(path) + " names a folder, not a file, so nothing was saved to it.");
    }
    auto file = followLinks(path);
    auto existingFolder = findExistingFolder(path, file);
    if (existingFolder != file.parent_path() && file != path) {
        throw FileNotSavedException("Could not save to " + quoted(path) + ": it is a symbolic link to " + quoted(file) + ", whose folder does not exist.");
    }
    if (existingFolder != file.parent_path() && missingFolders == MissingFolders::Refused) {
        // The save itself says so with the system's reason; the check refuses it the same way.
        existingFolder = file.parent_path();
    }
    return {std::move(file), std::move(existingFolder)};
}

std::filesystem::path resolveSaveTarget(std::filesystem::path const& filename)
{
    return locateSaveTarget(filename, MissingFolders::Refused).file;
}

void checkSaveTargetWritable(std::filesystem::path const& path, MissingFolders missingFolders)
{
    auto const [filename, folder] = locateSaveTarget(path, missingFolders);
    // Only creating a file shows what the folder allows: its mode bits do not tell for root, read-only file
    // systems or access control lists.
    auto const probe = makeTemporaryPath(folder / filename.filename());
    int const fileDescriptor = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fileDescriptor < 0) {
        throw FileNotSavedException(describeNewFileRefusal(path, folder, errno));
    }
    // A file system without a free byte still takes an empty file (tmpfs, or ext4 with a free inode), so a byte is
    // written; close reports what a network file system had kept back.
    char const oneByte = 0;
    auto failure = ::write(fileDescriptor, &oneByte, 1) == 1 ? 0 : errno;
    if (::close(fileDescriptor) != 0 && failure == 0) {
        failure = errno;
    }
    ::unlink(probe.c_str());
    if (failure != 0) {
        throw FileNotSavedException(
            "Could not save to " + quoted(path) + ": the folder " + quoted(orWorkingFolder(folder)) + " takes no data: " + describeWriteError(failure) + ".");
    }
}

AtomicFileStream::AtomicFileStream(std::filesystem::path const& path, MissingFolders missingFolders)
{
    auto const [filename, existingFolder] = locateSaveTarget(path, missingFolders);
    if (existingFolder != filename.parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(filename.parent_path(), error);
        if (error) {
            throw FileNotSavedException(
                "The folder " + quoted(filename.parent_path())
                + " could not be created: " + FileSystemErrorText::describe(error, FileSystemErrorText::FileAccess::Write) + ".");
        }
    }
    removeStaleTemporaryFiles(filename.parent_path());
    _filename = filename;
    _temporaryPath = makeTemporaryPath(filename);
    // 0666 lets the umask decide the permissions, as for any newly created file.
    _fileDescriptor = ::open(_temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (_fileDescriptor < 0) {
        throw FileNotSavedException(describeNewFileRefusal(path, _filename.parent_path(), errno));
    }
}

AtomicFileStream::~AtomicFileStream()
{
    if (_fileDescriptor >= 0) {
        ::close(_fileDescriptor);
        ::unlink(_temporaryPath.c_str());
    }
}

void AtomicFileStream::write(std::string_view bytes)
{
    CHECK(_fileDescriptor >= 0);
    writeAll(_fileDescriptor, bytes, _filename);
}

void AtomicFileStream::commit(FileFlush flush)
{
    CHECK(_fileDescriptor >= 0);
    if (flush == FileFlush::ToDisk && ::fsync(_fileDescriptor) != 0) {
        throw FileNotSavedException(describeWriteFailure(_filename));
    }
    auto const closed = ::close(std::exchange(_fileDescriptor, -1));
    if (closed != 0) {
        auto const reason = describeWriteFailure(_filename);
        ::unlink(_temporaryPath.c_str());
        throw FileNotSavedException(reason);
    }
    if (::rename(_temporaryPath.c_str(), _filename.c_str()) != 0) {
        auto const reason = describeErrno();
        ::unlink(_temporaryPath.c_str());
        throw FileNotSavedException("Could not replace " + quoted(_filename) + ": " + reason + ".");
    }
}

void writeFileAtomically(std::filesystem::path const& path, std::string const& bytes, FileFlush flush, MissingFolders missingFolders)
{
    AtomicFileStream stream(path, missingFolders);
    stream.write(bytes);
    stream.commit(flush);
}

/*
 * Reads regular files into strings under a size limit, with error texts meant for the user. A file
 * is opened first and then examined through its descriptor, and only after that is memory reserved
 * and filled. Reading whole files and reading only their start share this path and differ in how
 * an oversized file is treated: the first refuses it, the second cuts it. The check method applies
 * the whole-file rules to a path without opening it.
 */
#include "RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileSystemErrorText.h"

namespace
{
    constexpr uint64_t MiB = 1024 * 1024;

    std::string quoted(std::filesystem::path const& path)
    {
        return "'" + path.string() + "'";
    }

    // The error code comes in as an argument because building the message may change errno.
    // ENOTDIR counts as missing too: it means that a parent in the path is not a folder.
    [[noreturn]] void throwSystemError(std::filesystem::path const& path, int error)
    {
        if (error == ENOENT || error == ENOTDIR) {
            throw std::runtime_error("The file " + quoted(path) + " does not exist.");
        }
        throw std::runtime_error(
            "The file " + quoted(path) + " could not be opened: " + FileSystemErrorText::describe(error, FileSystemErrorText::FileAccess::Read) + ".");
    }

    void checkType(std::filesystem::path const& path, struct stat const& status, std::string const& subject)
    {
        if (S_ISDIR(status.st_mode)) {
            throw std::runtime_error(quoted(path) + " is a folder, not a file.");
        }
        if (!S_ISREG(status.st_mode)) {
            throw std::runtime_error(quoted(path) + " is not a regular file (a device, pipe or socket cannot be read as " + subject + ").");
        }
    }

    void checkStatus(std::filesystem::path const& path, struct stat const& status, uint64_t maxBytes, std::string const& subject)
    {
        // The type comes first, since st_size tells the length of the content only for a regular
        // file. A file of exactly maxBytes passes.
        checkType(path, status, subject);
        if (static_cast<uint64_t>(status.st_size) > maxBytes) {
            throw std::runtime_error(
                "The file " + quoted(path) + " has " + RegularFile::describeSize(status.st_size) + ", more than the limit of "
                + RegularFile::describeSize(maxBytes) + " for " + subject + ".");
        }
    }

    // Owns one descriptor and closes it on every way out of readOpened, exceptions included. A
    // negative value from a failed open is accepted and not closed. Copying is disabled because
    // two owners would close the same descriptor twice.
    class FileDescriptor
    {
    public:
        explicit FileDescriptor(int descriptor)
            : _descriptor(descriptor)
        {}
        ~FileDescriptor()
        {
            if (_descriptor >= 0) {
                ::close(_descriptor);
            }
        }
        FileDescriptor(FileDescriptor const&) = delete;
        FileDescriptor& operator=(FileDescriptor const&) = delete;

        int get() const { return _descriptor; }

    private:
        int _descriptor;
    };

    enum class ReadMode
    {
        WholeFile,
        Start
    };

    std::string readOpened(std::filesystem::path const& path, uint64_t maxBytes, std::string const& subject, ReadMode mode)
    {
        // Non-blocking, so that opening a FIFO returns at once; the type is then checked on the opened file.
        FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (file.get() < 0) {
            throwSystemError(path, errno);
        }
        struct stat status
        {};
        // Asks the opened file, not the path, so the checks hold for the file that is read even if
        // the path is replaced meanwhile.
        if (::fstat(file.get(), &status) != 0) {
            throwSystemError(path, errno);
        }
        if (mode == ReadMode::WholeFile) {
            checkStatus(path, status, maxBytes, subject);
        } else {
            checkType(path, status, subject);
        }

        // In Start mode a file of 10000 bytes with a limit of 4096 gives a buffer of 4096. In
        // WholeFile mode the size has already passed the limit, so the minimum changes nothing.
        std::string result(static_cast<size_t>(std::min(static_cast<uint64_t>(status.st_size), maxBytes)), '\0');
        size_t filled = 0;
        while (filled < result.size()) {
            // A read may return less than was asked for, so each round continues behind the bytes
            // already there; one interrupted by a signal is repeated.
            auto const count = ::read(file.get(), result.data() + filled, result.size() - filled);
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count < 0) {
                throw std::runtime_error(
                    "The file " + quoted(path) + " could not be read: " + FileSystemErrorText::describe(errno, FileSystemErrorText::FileAccess::Read) + ".");
            }
            // The file ended before the size reported by fstat; without the break the loop would
            // never finish.
            if (count == 0) {
                break;
            }
            filled += static_cast<size_t>(count);
        }
        // A file that shrank meanwhile is read as it is now; one that grew is cut at the size that was checked.
        result.resize(filled);
        return result;
    }
}

void RegularFile::check(std::filesystem::path const& path, uint64_t maxBytes, std::string const& subject)
{
    struct stat status
    {};
    // Follows symbolic links, so the target is judged. Read permission on the file is not tested,
    // so a later read can still fail.
    if (::stat(path.c_str(), &status) != 0) {
        throwSystemError(path, errno);
    }
    checkStatus(path, status, maxBytes, subject);
}

std::string RegularFile::read(std::filesystem::path const& path, uint64_t maxBytes, std::string const& subject)
{
    return readOpened(path, maxBytes, subject, ReadMode::WholeFile);
}

std::string RegularFile::readStart(std::filesystem::path const& path, uint64_t maxBytes, std::string const& subject)
{
    return readOpened(path, maxBytes, subject, ReadMode::Start);
}

std::string RegularFile::describeSize(uint64_t bytes)
{
    // Only whole multiples are shortened, so that no size is rounded: 3145728 becomes "3 MiB",
    // while 3145729 stays in bytes and remains distinguishable from a limit of 3 MiB.
    if (bytes >= MiB && bytes % MiB == 0) {
        return std::to_string(bytes / MiB) + " MiB";
    }
    return std::to_string(bytes) + " bytes";
}

/*
 * Writes a complete byte string under a temporary name in the target's folder, flushes it and
 * renames it over the target. The steps depend on their order: the target's name is touched only
 * by the final rename. Each failure before that removes the temporary file and throws.
 */
#include "AtomicFileWriter.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "Base/KivoException.h"

namespace
{
    std::string describeErrno()
    {
        return std::strerror(errno);
    }

    std::filesystem::path makeTemporaryPath(std::filesystem::path const& filename)
    {
        static std::atomic<uint64_t> counter = 0;
        // Hidden, and unique per process and call, so concurrent saves never share a temporary file.
        std::string name(1, '.');
        // For "world.sim" in process 4711 the first call gives ".world.sim.tmp-4711-0". It stays
        // in the target's folder because rename cannot cross file systems.
        name.append(filename.filename().string());
        name.append(".tmp-");
        name.append(std::to_string(::getpid()));
        name.append("-");
        name.append(std::to_string(counter++));
        return filename.parent_path() / name;
    }

    void writeAll(int fileDescriptor, std::string const& bytes, std::filesystem::path const& temporaryPath)
    {
        size_t written = 0;
        // One call may take fewer bytes than offered: if 6 of 10 are taken, the next starts at
        // offset 6 with 4 left. Empty input skips the loop and yields an empty file.
        while (written < bytes.size()) {
            auto const result = ::write(fileDescriptor, bytes.data() + written, bytes.size() - written);
            if (result < 0) {
                if (errno == EINTR) {
                    continue;
                }
                throw KivoException("Could not write '" + temporaryPath.string() + "': " + describeErrno());
            }
            written += static_cast<size_t>(result);
        }
    }
}

void writeFileAtomically(std::filesystem::path const& filename, std::string const& bytes)
{
    auto const temporaryPath = makeTemporaryPath(filename);
    // 0666 lets the umask decide the permissions, as for any newly created file.
    int const fileDescriptor = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fileDescriptor < 0) {
        throw KivoException("Could not create '" + temporaryPath.string() + "' for '" + filename.string() + "': " + describeErrno());
    }
    try {
        writeAll(fileDescriptor, bytes, temporaryPath);
        // Flushed before the rename, so that the target's name does not come to stand for data
        // that has not reached the disk.
        if (::fsync(fileDescriptor) != 0) {
            throw KivoException("Could not flush '" + temporaryPath.string() + "': " + describeErrno());
        }
    } catch (...) {
        ::close(fileDescriptor);
        ::unlink(temporaryPath.c_str());
        throw;
    }
    if (::close(fileDescriptor) != 0) {
        ::unlink(temporaryPath.c_str());
        throw KivoException("Could not close '" + temporaryPath.string() + "': " + describeErrno());
    }
    if (::rename(temporaryPath.c_str(), filename.c_str()) != 0) {
        // Taken before unlink, which may overwrite errno.
        auto const reason = describeErrno();
        ::unlink(temporaryPath.c_str());
        throw KivoException("Could not replace '" + filename.string() + "': " + reason);
    }
}

#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A tmpfs of a given size on a folder for the scope, so that a test meets a full file system for real (the kernel's
// own "No space left on device") without filling the machine's disk. It is mounted in a mount namespace of the
// calling thread's own, so that no other process sees it and it goes with the test process also when that dies
// before the end of the scope; programs that the thread starts see it. Mounting needs root: where the system refuses
// it, getRefusal says why and nothing is mounted, and the test skips.
class TmpfsMount
{
public:
    TmpfsMount(std::filesystem::path const& folder, size_t sizeBytes)
        : _folder(folder)
    {
        std::filesystem::create_directories(folder);
        if (::unshare(CLONE_NEWNS) != 0) {
            _refusal = std::string("no mount namespace of its own: ") + std::strerror(errno);
            return;
        }
        // Else a mount below a shared one would show in the namespace that the test came from.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            _refusal = std::string("the mounts cannot be made private: ") + std::strerror(errno);
            return;
        }
        auto const options = "size=" + std::to_string(sizeBytes);
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            _refusal = std::string("no tmpfs can be mounted: ") + std::strerror(errno);
            return;
        }
        _isMounted = true;
    }
    ~TmpfsMount()
    {
        if (_isMounted) {
            ::umount2(_folder.c_str(), MNT_DETACH);
        }
    }

    TmpfsMount(TmpfsMount const&) = delete;
    TmpfsMount& operator=(TmpfsMount const&) = delete;

    std::optional<std::string> const& getRefusal() const { return _refusal; }

    // As a disk mounted read-only: every new file is refused with the kernel's EROFS. False where the system refuses.
    bool remountReadOnly() const { return ::mount(nullptr, _folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

    // Fills the file system with the file "fill" until `bytesLeft` stay free (whole pages: tmpfs counts in pages).
    void fillLeaving(size_t bytesLeft) const
    {
        auto const fill = ::open((_folder / "fill").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        std::vector<char> const block(4096, 'f');
        size_t filled = 0;
        for (ssize_t written = 0; (written = ::write(fill, block.data(), block.size())) > 0;) {
            filled += static_cast<size_t>(written);
        }
        [[maybe_unused]] auto const truncated = ::ftruncate(fill, static_cast<off_t>(filled > bytesLeft ? filled - bytesLeft : 0));
        ::close(fill);
    }

private:
    std::filesystem::path _folder;
    bool _isMounted = false;
    std::optional<std::string> _refusal;
};

/*
 * Maps an errno value to a clause through one switch; the overload for error codes unwraps the
 * number and uses the same switch. The access changes the wording only for a refused permission, a
 * missing entry and a device fault.
 */
#include "FileSystemErrorText.h"

#include <cerrno>
#include <cstring>

std::string FileSystemErrorText::describe(int errorNumber, FileAccess access)
{
    auto const isRead = access == FileAccess::Read;
    switch (errorNumber) {
    case ENOSPC:
        return "there is no room left on the disk";
    case EDQUOT:
        return "the disk quota of this user is used up";
    case EACCES:
    case EPERM:
        return isRead ? "kivo has no permission to read it" : "kivo has no permission to write there";
    case EROFS:
        return "its file system is read-only";
    // A file to be written need not exist yet, so for a write a missing entry points to a folder
    // on the path.
    case ENOENT:
        return isRead ? "it does not exist" : "a folder on the way there does not exist";
    case ENOTDIR:
        return "a part of the way there is a file, not a folder";
    case EEXIST:
        return "a file of that name is in the way";
    case EISDIR:
        return "it is a folder, not a file";
    case EIO:
        return isRead ? "its device or file system reported a fault while it was read" : "the device or file system reported a fault while it was written";
    case ELOOP:
        return "it leads into a loop of symbolic links";
    case EMLINK:
        return "the folder holds as many entries as its file system allows";
    case ENAMETOOLONG:
        return "its name is longer than the file system allows";
    case EFBIG:
        return "the file would be larger than the system allows";
    case ETXTBSY:
        return "it is a program that is running";
    case EBUSY:
        return "the system is using it";
    case EMFILE:
        return "kivo has as many files open as the system allows it";
    case ENFILE:
        return "the system has as many files open as it allows";
    case ENOMEM:
        return "there was not enough memory for it";
    case ENXIO:
    case ENODEV:
        return "its device is not there";
    case ESTALE:
        return "the network file system that held it lost track of it";
    case EINVAL:
        return "the file system does not take this name or this kind of file";
    default:
        break;
    }
    // An error kivo has no words for is named by its code, which the system's documentation explains.
    auto const* name = ::strerrorname_np(errorNumber);
    // strerrorname_np is a glibc function that returns null for a number it does not know; the
    // number itself is then shown. EPIPE gives "the system refused it (EPIPE)", 9999 gives "the
    // system refused it (error 9999)".
    return std::string("the system refused it (") + (name ? name : "error " + std::to_string(errorNumber)) + ")";
}

std::string FileSystemErrorText::describe(std::error_code const& error, FileAccess access)
{
    // On this platform both categories carry errno values. In another category the same number can
    // mean something else, so it must not reach the switch.
    if (error.category() == std::generic_category() || error.category() == std::system_category()) {
        return describe(error.value(), access);
    }
    return error.message();
}

/*
 * Lists a folder in one pass, keeping subfolders and the files the filter accepts, then sorts
 * them; a folder that cannot be opened returns early with an error text and no items.
 */
#include "FolderListing.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "Base/FileSystemErrorText.h"

namespace
{
    bool lessIgnoringCase(std::string const& a, std::string const& b)
    {
        // std::tolower is undefined for negative values other than EOF, which bytes of non-ASCII
        // names can be where char is signed, hence unsigned char.
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
    }
}

FolderListing FolderListing::read(std::filesystem::path const& folder, std::optional<FileDialogFilter::Entry> const& filter)
{
    FolderListing result;
    std::error_code error;
    std::filesystem::directory_iterator iterator(folder, std::filesystem::directory_options::skip_permission_denied, error);
    if (error) {
        result.error = "The folder " + folder.string() + " could not be read: " + FileSystemErrorText::describe(error, FileSystemErrorText::FileAccess::Read)
            + ".";
        return result;
    }
    for (auto end = std::filesystem::directory_iterator(); iterator != end; iterator.increment(error)) {
        if (error) {
            break;
        }
        auto name = iterator->path().filename().string();
        if (name.starts_with(".")) {
            continue;
        }
        // An entry whose type cannot be read counts as a file and must pass the filter.
        std::error_code statusError;
        auto isFolder = iterator->is_directory(statusError);
        if (isFolder || (filter && FileDialogFilter::matches(*filter, name))) {
            result.items.emplace_back(Item{name, isFolder});
        }
    }
    // For example, file b.txt, folder Z and file A.txt become Z, A.txt, b.txt.
    std::sort(result.items.begin(), result.items.end(), [](Item const& a, Item const& b) {
        if (a.isFolder != b.isFolder) {
            return a.isFolder;
        }
        return lessIgnoringCase(a.name, b.name);
    });
    return result;
}

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "FileDialogFilter.h"

// The entries of one folder as the file dialog lists them: subfolders first, then the files that match the
// filter entry, each group sorted by name ignoring letter case. Hidden entries (names beginning with a dot)
// are left out. Reading a folder never throws: an unreadable folder gives its error text.
struct FolderListing
{
    struct Item
    {
        std::string name;
        bool isFolder = false;
    };

    std::vector<Item> items;
    std::optional<std::string> error;

    // Without a filter entry only subfolders are listed (choosing a folder).
    static FolderListing read(std::filesystem::path const& folder, std::optional<FileDialogFilter::Entry> const& filter);
};

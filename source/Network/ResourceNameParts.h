#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How a resource name reads as folders and a last part ("/" separates them), within bounds. Names come from
// whoever uploaded them, and every row of the browser's tree draws one symbol per folder level and holds the
// names along its path, so what one name may hold is bounded here, where every reader of a name splits it.
namespace ResourceNameParts
{
    // Far more than any name people give or a row of the browser shows, small enough that the texts a row and
    // its folders draw stay a few kilobytes.
    constexpr size_t MaxNameBytes = 1024;
    // Each level takes 20 pixels of the name column; beyond 16 levels a row would show little but tree lines.
    constexpr size_t MaxFolderLevels = 16;

    // The folders and the last part, each trimmed of white space. A name longer than MaxNameBytes is cut
    // there (never inside a UTF-8 character, "..." marks the cut); folders beyond MaxFolderLevels are left
    // out, the last part stays.
    std::vector<std::string> split(std::string const& name);

    // Where a folder of split lies in the name: every folder is a part of the name itself, as the cut falls into
    // the last part.
    struct Place
    {
        uint16_t offset = 0;
        uint16_t length = 0;
    };
    struct Places
    {
        std::vector<Place> folders;
        std::string lastPart;
    };
    // The parts of split, the folders as places in the name, so that the many folder rows of a tree need not copy
    // their names.
    Places locate(std::string const& name);

    // What split cuts or leaves out of the name, for the log ("cut from 5,000 bytes to 1,024 bytes and with its
    // folders beyond the first 16 left out (3 levels)"); none when the name is within the bounds.
    std::optional<std::string> describeCut(std::string const& name);
}

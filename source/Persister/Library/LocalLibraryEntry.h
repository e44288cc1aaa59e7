#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

enum class LocalLibraryEntryKind : int32_t
{
    Regular = 0,
    Savepoint = 1,
    Autosave = 2
};

// One .sim or .genome file of the library as the library windows show it, without opening the file.
struct LocalLibraryEntry
{
    std::string name;  // library name: folders joined by "/" and the file's stem
    std::filesystem::path path;
    LocalLibraryEntryKind kind = LocalLibraryEntryKind::Regular;
    std::string timestamp;  // last write time in local time, empty when unreadable
    uint64_t fileSize = 0;
    std::optional<int64_t> savepointNumber;
    bool hasPicture = false;
    std::string description;
    bool isDescriptionComplete = true;

    bool operator==(LocalLibraryEntry const&) const = default;
};

struct LocalLibraryListing
{
    std::vector<LocalLibraryEntry> simulations;
    std::vector<LocalLibraryEntry> genomes;
    bool limitReached = false;
};

// A description as read from its file: normalised and cut to at most 4000 bytes.
struct DescriptionText
{
    std::string text;
    bool isComplete = true;

    bool operator==(DescriptionText const&) const = default;
};

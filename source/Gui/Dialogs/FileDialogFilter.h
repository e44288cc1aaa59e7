#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The file filter of the file dialog: a comma-separated list of entries, each a label followed by its
// extensions in braces ("Genome (*.genome){.genome}") or a bare extension; ".*" stands for all files.
// Extensions may hold several dots (".flight.json") and are compared ignoring letter case.
class FileDialogFilter
{
public:
    struct Entry
    {
        std::string label;
        std::vector<std::string> extensions;
    };

    static FileDialogFilter parse(std::string const& filter);

    std::vector<Entry> const& getEntries() const { return _entries; }
    // A file name matches an entry when it ends with one of its extensions.
    static bool matches(Entry const& entry, std::string const& fileName);
    // The name with the entry's first extension appended when it does not match the entry, so that a file saved
    // under it is shown by the same filter; an entry for all files keeps every name.
    static std::string completeFileName(Entry const& entry, std::string const& fileName);

private:
    std::vector<Entry> _entries;
};

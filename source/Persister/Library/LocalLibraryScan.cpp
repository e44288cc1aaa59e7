/*
 * Walks the folder tree below the root and builds the listing of simulations and genomes. Each
 * folder is read once into separate groups, its files become entries, and then its subfolders are
 * scanned recursively. The listing and the counters are passed by reference through the whole
 * recursion, so the limits apply to the entire library and not to a single folder. Folders that
 * can't be read contribute what was found up to the error, and sorting by name happens once at the
 * end.
 */
#include "LocalLibraryService.h"

#include <algorithm>
#include <chrono>

#include "Base/Resources.h"
#include "Base/StringHelper.h"

namespace fs = std::filesystem;

namespace
{
    int const MaxEntriesPerList = 20000;
    int const MaxFoldersEntered = 2000;
    int const MaxScannedDepth = 7;  // the folders of a depth-8 folder are not entered

    std::string toUpperAscii(std::string text)
    {
        for (auto& c : text) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        return text;
    }

    bool isHidden(fs::directory_entry const& entry)
    {
        return entry.path().filename().string().starts_with(".");
    }
}

LocalLibraryListing LocalLibraryService::readLibrary(fs::path const& root) const
{
    LocalLibraryListing result;
    ScanCounters counters;
    // The root is normalised, which resolves links in its own path; links met below it are
    // skipped.
    scanFolder(result, normalizePath(root), "", 0, counters);
    result.limitReached = counters.limitReached;
    sortEntries(result.simulations);
    sortEntries(result.genomes);
    return result;
}

void LocalLibraryService::scanFolder(LocalLibraryListing& listing, fs::path const& folder, std::string const& namePrefix, int depth, ScanCounters& counters)
    const
{
    std::vector<fs::directory_entry> simulationFiles;
    std::vector<fs::directory_entry> genomeFiles;
    std::vector<fs::directory_entry> subfolders;
    // Upper-cased names of the .jpg and .txt files in this folder, so createEntry can look up
    // companions without asking the file system for each entry.
    std::set<std::string> companionNames;

    std::error_code error;
    fs::directory_iterator iterator(folder, error);
    for (; !error && iterator != fs::directory_iterator(); iterator.increment(error)) {
        auto const& entry = *iterator;
        std::error_code statusError;
        // symlink_status: links to files or folders are neither, so a scan never leaves the tree through one
        auto status = entry.symlink_status(statusError);
        if (statusError) {
            continue;
        }
        if (fs::is_directory(status)) {
            if (!isHidden(entry)) {
                subfolders.emplace_back(entry);
            }
            continue;
        }
        if (!fs::is_regular_file(status)) {
            continue;
        }
        if (!isHidden(entry) && hasExtension(entry.path(), ".sim")) {
            simulationFiles.emplace_back(entry);
        } else if (!isHidden(entry) && hasGenomeExtension(entry.path())) {
            genomeFiles.emplace_back(entry);
        } else if (hasExtension(entry.path(), ".jpg") || hasExtension(entry.path(), ".txt")) {
            companionNames.insert(toUpperAscii(entry.path().filename().string()));
        }
    }

    auto autosaveStem = toUpperAscii(Resources::AutosaveFilename.stem().string());
    for (auto const& file : simulationFiles) {
        // The break ends only this loop: genomes and subfolders are still visited after the
        // simulation list is full.
        if (std::ssize(listing.simulations) >= MaxEntriesPerList) {
            counters.limitReached = true;
            break;
        }
        auto entry = createEntry(file, namePrefix, companionNames);
        auto stem = file.path().stem().string();
        // The number decides the kind: "save_1_000" becomes a savepoint with number 1000, while
        // "save_old" has no number and stays regular unless it matches the autosave stem.
        if (auto number = tryParseSavepointNumber(stem, "save_")) {
            entry.kind = LocalLibraryEntryKind::Savepoint;
            entry.savepointNumber = number;
        } else if (toUpperAscii(stem) == autosaveStem) {
            entry.kind = LocalLibraryEntryKind::Autosave;
        }
        listing.simulations.emplace_back(std::move(entry));
    }
    for (auto const& file : genomeFiles) {
        if (std::ssize(listing.genomes) >= MaxEntriesPerList) {
            counters.limitReached = true;
            break;
        }
        listing.genomes.emplace_back(createEntry(file, namePrefix, companionNames));
    }

    // Directory iteration has no defined order; sorting makes the folder limit cut off the same
    // subfolders for an unchanged tree.
    std::stable_sort(subfolders.begin(), subfolders.end(), [](auto const& a, auto const& b) {
        return StringHelper::naturalLess(a.path().filename().string(), b.path().filename().string());
    });
    for (auto const& subfolder : subfolders) {
        // The root has depth 0. Files of a folder at depth 8 have been listed by now, but its
        // subfolders fail the test 8 > 7 and set limitReached.
        if (depth > MaxScannedDepth || counters.numFoldersEntered >= MaxFoldersEntered) {
            counters.limitReached = true;
            break;
        }
        ++counters.numFoldersEntered;
        // The prefix grows with each level: "a/" and the subfolder "b" give "a/b/", and a file
        // c.sim inside gets the name "a/b/c".
        scanFolder(listing, subfolder.path(), namePrefix + subfolder.path().filename().string() + "/", depth + 1, counters);
    }
}

LocalLibraryEntry
LocalLibraryService::createEntry(fs::directory_entry const& file, std::string const& namePrefix, std::set<std::string> const& companionNames) const
{
    LocalLibraryEntry result;
    result.name = namePrefix + file.path().stem().string();
    result.path = file.path();

    std::error_code error;
    auto writeTime = file.last_write_time(error);
    if (!error) {
        // file_clock may count from a different epoch than system_clock, so the time is converted
        // before it is formatted.
        auto systemTime = std::chrono::file_clock::to_sys(writeTime);
        result.timestamp = StringHelper::formatTimestamp(std::chrono::time_point_cast<std::chrono::system_clock::duration>(systemTime));
    }
    auto size = file.file_size(error);
    // On error file_size returns the largest value of its type, which must not appear as a size.
    result.fileSize = error ? 0 : size;

    result.hasPicture = companionNames.contains(toUpperAscii(getPicturePath(file.path()).filename().string()));
    auto descriptionPath = getDescriptionPath(file.path());
    // The description is opened only if the scan saw its file, which spares a failing read for
    // every entry without one.
    if (companionNames.contains(toUpperAscii(descriptionPath.filename().string()))) {
        auto description = readDescription(descriptionPath);
        result.description = std::move(description.text);
        result.isDescriptionComplete = description.isComplete;
    }
    return result;
}

void LocalLibraryService::sortEntries(std::vector<LocalLibraryEntry>& entries) const
{
    // Orders by full library name across folders, replacing the folder-by-folder order in which
    // the scan collected the entries.
    std::stable_sort(entries.begin(), entries.end(), [](auto const& a, auto const& b) { return StringHelper::naturalLess(a.name, b.name); });
}

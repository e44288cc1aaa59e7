/*
 * Stores the editor's unsaved genomes as numbered file pairs in one folder and loads them again.
 * Writing puts down the new pairs first and then deletes leftover files of an earlier, longer
 * list. Reading collects the numbered files, loads them in numeric order and returns the genomes
 * together with a sentence per failed file. Both directions recognise files purely by their names,
 * so the naming helpers below must stay in step with each other.
 */
#include "UnsavedGenomeFiles.h"

#include <map>
#include <optional>
#include <set>

#include "Base/FileSystemErrorText.h"
#include "Base/KivoException.h"
#include "Persister/Interface/SerializerService.h"

namespace
{
    std::string const Prefix = "unsaved genome ";
    std::string const SavePointSuffix = " save point";
    std::string const Extension = ".genome";

    std::filesystem::path genomeFile(std::filesystem::path const& folder, size_t number)
    {
        return folder / (Prefix + std::to_string(number) + Extension);
    }

    std::filesystem::path savePointFile(std::filesystem::path const& folder, size_t number)
    {
        return folder / (Prefix + std::to_string(number) + SavePointSuffix + Extension);
    }

    // Matches save points too, so that write can clear them. A file that was set aside ends in the
    // unreadable suffix instead, so neither write nor read picks it up again.
    bool isOwnFile(std::filesystem::path const& path)
    {
        auto name = path.filename().string();
        return name.starts_with(Prefix) && name.ends_with(Extension);
    }

    // The number of "unsaved genome n.genome"; none for a save point or any other name.
    std::optional<size_t> parseGenomeNumber(std::filesystem::path const& path)
    {
        auto name = path.filename().string();
        if (!isOwnFile(path)) {
            return std::nullopt;
        }
        // Prefix contains no dot, so it cannot overlap Extension in the name and the length cannot
        // drop below zero. "unsaved genome 12.genome" leaves "12", while its save point leaves "12
        // save point" and is rejected below.
        auto digits = name.substr(Prefix.size(), name.size() - Prefix.size() - Extension.size());
        // Nine digits at most keep the value within 32 bits, so std::stoul cannot throw for being
        // out of range.
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) {
            return std::nullopt;
        }
        return std::stoul(digits);
    }

    void setAside(std::filesystem::path const& file, std::string const& reason, std::vector<std::string>& problems)
    {
        auto aside = file;
        aside += UnsavedGenomeFiles::UnreadableSuffix;
        std::error_code error;
        std::filesystem::rename(file, aside, error);
        problems.push_back(
            reason
            + (error ? " It could not be renamed aside: " + FileSystemErrorText::describe(error, FileSystemErrorText::FileAccess::Write) + "."
                     : " It is kept as '" + aside.string() + "'."));
    }
}

void UnsavedGenomeFiles::write(std::filesystem::path const& folder, std::vector<UnsavedGenome> const& genomes)
{
    std::error_code error;
    // Nothing to store and nothing to clear, so no folder is created.
    if (genomes.empty() && !std::filesystem::exists(folder, error)) {
        return;
    }
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw KivoException(
            "Could not create the folder '" + folder.string() + "': " + FileSystemErrorText::describe(error, FileSystemErrorText::FileAccess::Write) + ".");
    }
    std::set<std::filesystem::path> written;
    for (size_t index = 0; index < genomes.size(); ++index) {
        for (auto const& [file, genome] :
             {std::pair{genomeFile(folder, index + 1), &genomes[index].genome}, {savePointFile(folder, index + 1), &genomes[index].savedGenome}}) {
            // A failure leaves the function before the cleanup below, so files of higher numbers
            // from the last write are still there.
            if (!SerializerService::get().serializeGenomeToFile(file, *genome)) {
                throw KivoException(SerializerService::getLastErrorMessage());
            }
            written.insert(file);
        }
    }
    // Runs after the last successful write. If the folder held three genomes and one is written
    // now, pairs 2 and 3 go. The iterator yields folder / name, the same form as the paths in
    // written, so they compare equal.
    for (auto const& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) && isOwnFile(entry.path()) && !written.contains(entry.path())) {
            std::filesystem::remove(entry.path(), error);
        }
    }
}

UnsavedGenomeFiles::ReadResult UnsavedGenomeFiles::read(std::filesystem::path const& folder)
{
    ReadResult result;
    // Sorted by number, since a directory has no fixed order and sorting by name would put 10
    // before 2.
    std::map<size_t, std::filesystem::path> filesByNumber;
    std::error_code error;
    // The files are gathered before the loop below renames some of them. A folder that cannot be
    // opened gives an empty iteration and thus an empty result.
    for (auto const& entry : std::filesystem::directory_iterator(folder, error)) {
        if (auto number = parseGenomeNumber(entry.path()); number && entry.is_regular_file(error)) {
            filesByNumber.emplace(*number, entry.path());
        }
    }
    for (auto const& [number, file] : filesByNumber) {
        UnsavedGenome unsaved;
        if (!SerializerService::get().deserializeGenomeFromFile(unsaved.genome, file)) {
            setAside(file, SerializerService::getLastErrorMessage(), result.problems);
            continue;
        }
        // Without its save point the genome still counts as unsaved: an empty save point differs from it.
        auto savePoint = savePointFile(folder, number);
        if (std::filesystem::exists(savePoint, error) && !SerializerService::get().deserializeGenomeFromFile(unsaved.savedGenome, savePoint)) {
            setAside(savePoint, SerializerService::getLastErrorMessage(), result.problems);
        }
        result.genomes.push_back(unsaved);
    }
    return result;
}

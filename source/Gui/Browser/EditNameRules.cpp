/*
 * Checks and derives names for the edit dialog. Local names go to the library service, which
 * decides whether they are valid; the message for a refused name is worked out separately
 * afterwards. Server names are compared with the user's own uploads through a getter that the
 * caller passes in, so the conflict check itself holds no data.
 */
#include "EditNameRules.h"

#include <algorithm>
#include <cctype>

#include "Persister/Library/LocalLibraryService.h"

namespace EditNameRules
{
    std::string trim(std::string const& text)
    {
        auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
        auto begin = std::find_if_not(text.begin(), text.end(), isSpace);
        // base() of the reverse iterator points one past the last non-space character. For a text
        // of spaces only, begin is text.end() and end is text.begin(), so the comparison below
        // yields an empty string.
        auto end = std::find_if_not(text.rbegin(), text.rend(), isSpace).base();
        return begin < end ? std::string(begin, end) : std::string();
    }

    bool isValidLocalLeafName(NetworkResourceType resourceType, std::string const& name, std::string const& currentName)
    {
        auto const& service = LocalLibraryService::get();
        if (resourceType == NetworkResourceType_Genome) {
            return service.isValidGenomeName(name);
        }
        return service.isValidSimulationName(name) || (name == currentName && service.isValidFolderName(name));
    }

    bool isValidLocalFolderName(std::string const& name)
    {
        return LocalLibraryService::get().isValidFolderName(name);
    }

    std::optional<std::string> getLocalNameMessage(bool isSimulationLeaf, std::string const& name)
    {
        if (name.empty()) {
            return std::nullopt;
        }
        // A refused simulation name that would pass as a folder name is taken to fail over its
        // ending alone.
        if (isSimulationLeaf && LocalLibraryService::get().isValidFolderName(trim(name))) {
            return SimulationGenomeEndingMessage;
        }
        auto hasSlashProblem = name.starts_with("/") || name.ends_with("/") || (name.size() > 1 && name.find("//") != std::string::npos);
        return hasSlashProblem ? SlashMessage : CharacterMessage;
    }

    std::optional<std::string> findServerNameConflict(
        std::vector<std::pair<NetworkResourceRawTO, std::string>> const& renames,
        NetworkResourceType resourceType,
        OwnResourcesGetter const& getOwnResources)
    {
        // Resources renamed together do not block one another, so one may take a name that another
        // in the list still has.
        auto takesPart = [&](NetworkResourceRawTO const& rawTO) {
            return std::any_of(renames.begin(), renames.end(), [&](auto const& rename) { return rename.first->id == rawTO->id; });
        };
        for (auto const& [rawTO, newName] : renames) {
            // An unchanged name is no conflict, even if another upload already shares it.
            if (newName == rawTO->resourceName) {
                continue;
            }
            auto owners = getOwnResources(resourceType, newName);
            if (std::any_of(owners.begin(), owners.end(), [&](auto const& owner) { return !takesPart(owner); })) {
                return newName;
            }
        }
        return std::nullopt;
    }

    std::string renameInFolder(std::string const& resourceName, size_t oldFolderLength, std::string const& newFolder)
    {
        // Example: "a/b/c" with old folder "a/b" (3 bytes) and new folder "x" gives restStart 4
        // and "x/c". The minimum keeps substr from throwing when the name is no longer than the
        // folder.
        auto restStart = std::min(resourceName.size(), oldFolderLength + 1);
        return newFolder + "/" + resourceName.substr(restStart);
    }
}

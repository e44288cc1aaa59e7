#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Network/NetworkResourceRawTO.h"
#include "Network/NetworkResourceType.h"

// The checks of the edit dialog's name field: the library's name rules for files of this computer and the
// conflicts with the user's other uploads on the server. Stateless.
namespace EditNameRules
{
    inline std::string const SimulationGenomeEndingMessage = "The name of a simulation must not end with .genome";
    inline std::string const SlashMessage = "A name must not begin or end with a slash or contain two in a row";
    inline std::string const CharacterMessage = "A name must not contain < > : \" / \\ | ? * and must not begin or end with a dot or a space";
    inline std::string const LeafConflictMessage = "Another upload of yours already has this name";
    inline std::string const FolderConflictMessage = "Another upload of yours already has the name ";

    std::string trim(std::string const& text);

    // The name is trimmed. A simulation may keep a current name that ends in ".genome".
    bool isValidLocalLeafName(NetworkResourceType resourceType, std::string const& name, std::string const& currentName);
    bool isValidLocalFolderName(std::string const& name);
    // Why a name that is not valid in the library was refused; none for an empty name.
    std::optional<std::string> getLocalNameMessage(bool isSimulationLeaf, std::string const& name);

    // The user's uploads of a resource type that carry exactly that name.
    using OwnResourcesGetter = std::function<std::vector<NetworkResourceRawTO>(NetworkResourceType, std::string const&)>;
    // The first new name that another of the user's uploads, one not taking part in the change, already has.
    std::optional<std::string> findServerNameConflict(
        std::vector<std::pair<NetworkResourceRawTO, std::string>> const& renames,
        NetworkResourceType resourceType,
        OwnResourcesGetter const& getOwnResources);

    // The name of a resource in a renamed folder: the new folder path followed by the rest of its name after
    // the old folder path (oldFolderLength bytes) and its "/".
    std::string renameInFolder(std::string const& resourceName, size_t oldFolderLength, std::string const& newFolder);
}

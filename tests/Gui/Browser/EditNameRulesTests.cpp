/*
 * Checks the rules for new names when resources are edited: conflicts with the user's other
 * uploads, the exchange of a folder at the start of a name, and the names that the local library
 * refuses. The rules need neither window nor server; the uploads come from a getter over a plain
 * list. A change is passed as pairs of a resource and its new name, which renameFolder() builds
 * for a whole folder with the same renameInFolder() that is tested on its own.
 */
#include <gtest/gtest.h>

#include "Gui/Browser/EditNameRules.h"

#include "BrowserTestResources.h"

namespace
{
    // The user's uploads by name, as the browser data lists them.
    struct OwnUploads
    {
        std::vector<NetworkResourceRawTO> rawTOs;

        // The returned function refers to this object, so the OwnUploads must outlive it. It
        // compares full names and ignores the resource type.
        EditNameRules::OwnResourcesGetter getter() const
        {
            return [this](NetworkResourceType, std::string const& name) {
                std::vector<NetworkResourceRawTO> result;
                for (auto const& rawTO : rawTOs) {
                    if (rawTO->resourceName == name) {
                        result.push_back(rawTO);
                    }
                }
                return result;
            };
        }
    };

    // Just the length of the old folder is handed on, so the resources passed in must really lie
    // in it. With "a" and "b", "a/x" becomes "b/x".
    std::vector<std::pair<NetworkResourceRawTO, std::string>>
    renameFolder(std::vector<NetworkResourceRawTO> const& rawTOs, std::string const& from, std::string const& to)
    {
        std::vector<std::pair<NetworkResourceRawTO, std::string>> result;
        for (auto const& rawTO : rawTOs) {
            result.emplace_back(rawTO, EditNameRules::renameInFolder(rawTO->resourceName, from.size(), to));
        }
        return result;
    }
}

TEST(EditNameRulesTest, serverNameConflictsOnlyWithUploadsThatDoNotTakePartInTheChange)
{
    auto ax = makeResource("1", "a/x", WorkspaceType_Private);
    auto acx = makeResource("2", "a/c/x", WorkspaceType_Private);
    auto bx = makeResource("3", "b/x", WorkspaceType_Private);
    auto fish = makeResource("4", "fish", WorkspaceType_Private);
    OwnUploads uploads{{ax, acx, bx, fish}};

    EXPECT_EQ(std::nullopt, EditNameRules::findServerNameConflict({{fish, "fish"}}, NetworkResourceType_Simulation, uploads.getter()))
        << "keeping the own name";
    // The conflicting name itself is returned. "b/x" belongs to an upload outside the change;
    // "b/y" below belongs to nobody.
    EXPECT_EQ("b/x", EditNameRules::findServerNameConflict({{fish, "b/x"}}, NetworkResourceType_Simulation, uploads.getter()));
    EXPECT_EQ(std::nullopt, EditNameRules::findServerNameConflict({{fish, "b/y"}}, NetworkResourceType_Simulation, uploads.getter()));

    // The new names are "b/x" and "b/c/x"; the first is held by an upload that keeps its name.
    EXPECT_EQ("b/x", EditNameRules::findServerNameConflict(renameFolder({ax, acx}, "a", "b"), NetworkResourceType_Simulation, uploads.getter()));
    // a/x becomes a/c/x, whose owner a/c/x moves on to a/c/c/x.
    EXPECT_EQ(std::nullopt, EditNameRules::findServerNameConflict(renameFolder({ax, acx}, "a", "a/c"), NetworkResourceType_Simulation, uploads.getter()));
}

TEST(EditNameRulesTest, folderRenameKeepsWhatFollowsTheOldFolder)
{
    // The 1 is the length of "x" without the slash, so "/sim" remains and is put behind "y/z".
    EXPECT_EQ("y/z/sim", EditNameRules::renameInFolder("x/sim", 1, "y/z"));
    EXPECT_EQ("y/z/sub/sim", EditNameRules::renameInFolder("x/sub/sim", 1, "y/z"));
}

TEST(EditNameRulesTest, localNameMessagesTellWhichRuleIsBroken)
{
    struct Case
    {
        bool isSimulationLeaf;
        std::string name;
        std::optional<std::string> message;
    };
    // An empty name gives no message. The ending ".genome" is refused for a simulation itself but
    // not inside a folder path, where the colon in "x.genome/y:" is what gives the message.
    std::vector<Case> const cases = {
        {true, "", std::nullopt},
        {true, "a//b", EditNameRules::SlashMessage},
        {true, "/a", EditNameRules::SlashMessage},
        {true, "a/", EditNameRules::SlashMessage},
        {false, "/", EditNameRules::SlashMessage},
        {true, "a:b", EditNameRules::CharacterMessage},
        {true, "../x", EditNameRules::CharacterMessage},
        {true, "x.genome", EditNameRules::SimulationGenomeEndingMessage},
        {false, "x.genome/y:", EditNameRules::CharacterMessage},
    };
    for (auto const& testCase : cases) {
        EXPECT_EQ(testCase.message, EditNameRules::getLocalNameMessage(testCase.isSimulationLeaf, testCase.name)) << testCase.name;
    }

    EXPECT_TRUE(EditNameRules::isValidLocalLeafName(NetworkResourceType_Simulation, "old.genome", "old.genome")) << "an existing name may be kept";
    // The last argument is the present name. The ending is accepted for a simulation only if the
    // name stays the same, while a genome may take it as a new name.
    EXPECT_FALSE(EditNameRules::isValidLocalLeafName(NetworkResourceType_Simulation, "new.genome", "old.genome"));
    EXPECT_TRUE(EditNameRules::isValidLocalLeafName(NetworkResourceType_Genome, "new.genome", "old"));
    // Blanks, tabs and line breaks go at both ends, the space inside stays, and a name of blanks
    // alone becomes empty.
    EXPECT_EQ("a b", EditNameRules::trim(" \ta b \n"));
    EXPECT_EQ("", EditNameRules::trim("   "));
}

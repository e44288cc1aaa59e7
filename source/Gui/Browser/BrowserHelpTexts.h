/*
 * Holds the wording, the emoji order and the settings key parts that the browser's widgets share.
 * The texts and tables are inline constants, so that the whole program has one copy of each
 * however many sources include the header. The single function joins words from the two name maps
 * into a settings key. Nothing here changes at run time, so there is no order of calls to keep.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Network/NetworkResourceType.h"
#include "Network/WorkspaceType.h"

// The browser's fixed English texts. One constant per text, so that the workspace list and the details panel
// always describe a workspace with the same words.
namespace BrowserHelpTexts
{
    // The compiler joins neighbouring literals without a separator. A piece that goes on in the
    // next one must therefore end with its own blank, or two words run together in the displayed
    // text.
    inline std::string const LocalSimulationsWorkspaceHelp =
        "The simulations in one folder of this computer, including the autosaves in it. Save (Ctrl+S) stores the current simulation there. "
        "Nobody else can see them until you share them.";
    inline std::string const LocalGenomesWorkspaceHelp =
        "The genomes in one folder of this computer. Save genome stores the genome of the genome editor there. Nobody else can see them "
        "until you share them.";
    inline std::string const AutosaveWorkspaceHelp =
        "The current simulation is saved here automatically. With limited save files, the oldest autosaves of the current subfolder are "
        "deleted.";
    inline std::string const FeaturedWorkspaceHelp =
        "This workspace is curated by the kivo-project and contains the simulations that come along with the released versions. They cover "
        "a wide range and exploit different features.";
    inline std::string const CommunityWorkspaceHelp =
        "All logged-in users can share their simulations and genomes here. The files stored in this workspace are visible to all users.";
    inline std::string const PrivateWorkspaceHelp = "Everything you have uploaded. Uploads that are not shared with the community are only visible to you.";
    inline std::string const LikedWorkspaceHelp =
        "Everything on the server that you gave a heart or another reaction, whether it is featured, shared by the community or your own.";
    inline std::string const LoginHelp = "Log in or create a new account to upload your own simulations and genomes.";
    // The line breaks are part of the text: one between the two counts, and an empty line before
    // the remarks that apply to both.
    inline std::string const ActiveSimulatorsHelp =
        "Active: KIVO instances running in the last 25 minutes.\n"
        "Last 24h: different IP addresses that ran KIVO in the last 24 hours.\n\n"
        "Both include the command-line interface and instances without login. The server keeps only a hash of each IP address in memory and "
        "deletes it 24 hours after the last report. Instances sharing one IP address count once. Disable 'Count me as active' in the network "
        "settings to be left out.";
    // Names two conditions, login and sharing; the next text names only the sharing.
    inline std::string const GpuVisibleToLoggedInHelp = "The GPU models are only visible to logged-in users who share their own GPU model.";
    inline std::string const GpuVisibleIfSharedHelp = "The GPU models are only visible if you share your own GPU model.";
    // The GPU model follows the final blank.
    inline std::string const OwnGpuVisibleHelp = "Other users will be able to see in the browser window that you have the following graphics card: ";
    inline std::string const ReactionsReceivedLabel = "Reactions received";
    inline std::string const NotAllowedCharactersMessage = "Your input contains not allowed characters.";

    // The order of the reaction choice: every emoji type of the atlas once, the heart (1) first; the short
    // choice offers the first five of the first row.
    inline std::vector<std::vector<int>> const ReactionEmojiRows = {
        {1, 33, 34, 0, 47, 44, 43, 46, 45, 48},
        {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
        {19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32},
        {35, 36, 37, 38, 39, 40, 41, 42},
    };

    // Key words of the settings keys.
    inline std::map<NetworkResourceType, std::string> const ResourceTypeNames = {
        {NetworkResourceType_Simulation, "simulations"},
        {NetworkResourceType_Genome, "genomes"},
    };
    // Each word ends a settings key, so renaming one makes values stored under the old key
    // unreachable. The words differ from the titles in places: Community is "public" and Featured
    // is "kivo-project".
    inline std::map<WorkspaceType, std::string> const WorkspaceTypeNames = {
        {WorkspaceType_Community, "public"},
        {WorkspaceType_Featured, "kivo-project"},
        {WorkspaceType_Private, "private"},
        {WorkspaceType_Local, "local"},
        {WorkspaceType_Autosave, "autosave"},
        {WorkspaceType_Liked, "liked"},
    };

    // Gives each pair of resource type and workspace type a key of its own. Simulations in the
    // community workspace, for example, yield "windows.browser.collapsed
    // folders.simulations.public".
    inline std::string getCollapsedFoldersSettingsKey(NetworkResourceType resourceType, WorkspaceType workspaceType)
    {
        // at() throws std::out_of_range for a type without an entry, so a new resource or
        // workspace type needs its word in the map before it is used here.
        return "windows.browser.collapsed folders." + ResourceTypeNames.at(resourceType) + "." + WorkspaceTypeNames.at(workspaceType);
    }
}

/*
 * Keeps the wording of tooltips and hints in one place, as constants without any logic. They are
 * inline, so all sources that include the header share one object per text; without it each source
 * would construct its own copy. Several texts state facts about behaviour, such as periods,
 * storage places and visibility, or quote button labels. Nothing here derives them from the code
 * they describe, so a change there needs a change of the wording here.
 */
#pragma once

#include <string>

// Shared English texts of the graphical program: tooltips and hints of several windows and dialogs.
namespace HelpTexts
{
    inline std::string const NotAllowedCharacters = "Your input contains not allowed characters.";
    inline std::string const CreatorEnergy = "Energy of each created object or energy particle.";
    inline std::string const CreatorPencilRadius = "The radius of the pencil in number of objects.";
    // Four lines begin with the icon U+F054 (a chevron) of the merged icon font.
    inline std::string const CreatorMaterial = "Material of the objects to be created.\n"
                                               "\xef\x81\x94 Solid: inorganic rigid particles that are connected to form a solid body.\n"
                                               "\xef\x81\x94 Fluid: inorganic freely flowing particles without connections.\n"
                                               "\xef\x81\x94 Free cells: organic substance without a genome. It can serve as food.\n"
                                               "\xef\x81\x94 Energy particles: energy that can be absorbed by cells.";
    inline std::string const CreatorHorizontalObjects = "The number of objects in the horizontal direction.";
    inline std::string const CreatorVerticalObjects = "The number of objects in the vertical direction.";
    inline std::string const CreatorLayers = "The number of object layers, counted from the center.";
    inline std::string const CreatorOuterRadius = "The outer radius of the disc.";
    inline std::string const CreatorInnerRadius = "The inner radius of the disc. Objects are only created between the inner and the outer radius.";
    inline std::string const CreatorObjectDistance = "The distance between two neighboring objects.";
    // Quotes the label of the button, as does the password text below; a renamed button needs its
    // text changed too.
    inline std::string const LoginCreateUser = "Please enter the desired user name and password and proceed by clicking the 'Create user' button.";
    inline std::string const LoginForgotPassword = "Please enter the user name and proceed by clicking the 'Reset password' button.";
    // This platform keeps a remembered password in the desktop's Secret Service (the protected credential
    // store), never in the settings file.
    inline std::string const LoginSecurity =
        "The data transfer to the server is encrypted via HTTPS. On the server side, the password is not stored in cleartext, but as a salted "
        "SHA-256 hash value in the database. If the 'Remember' toggle is activated, the password is kept in the protected credential store of "
        "your desktop (the Secret Service) and never in the settings file.";
    // Repeats the storage place named in LoginSecurity, so the two have to change together.
    // Adjacent literals are joined without a separator, which is why each piece ends with a space.
    inline std::string const LoginRemember =
        "If activated, the password is kept in the protected credential store of your desktop (the Secret Service). It is recommended not to "
        "choose a password that you use elsewhere.";
    // Ends in a colon and a space because the name of the graphics card is meant to follow
    // directly.
    inline std::string const LoginShareGpuModel =
        "If this option is enabled, other users will be able to see in the browser window that you have the following graphics card: ";
    // Continues the sentence of LoginShareGpuModel and makes no sense on its own, since it opens
    // with a consequence.
    inline std::string const LoginShareGpuModelResult =
        "As a result, you will be able to see the GPU information of other registered users who have shared it.";
    // The 25 minutes and 24 hours are plain text, not taken from a constant. The line breaks
    // separate the two definitions from the notes that apply to both, and the last sentence quotes
    // the setting that CountAsActive explains.
    inline std::string const ActiveSimulators =
        "Active: KIVO instances running in the last 25 minutes.\nLast 24h: different IP addresses that ran KIVO in the last 24 hours.\n\nBoth "
        "include the command-line interface and instances without login. The server keeps only a hash of each IP address in memory and deletes "
        "it 24 hours after the last report. Instances sharing one IP address count once. Disable 'Count me as active' in the network settings "
        "to be left out.";
    // Makes the same promise about hashed addresses and 24 hours as ActiveSimulators, so both must
    // stay in agreement.
    inline std::string const CountAsActive =
        "If this option is enabled, this program and the command-line interface are included in the numbers of active simulators shown in the "
        "browser window. The server tells the instances apart by a hash of their IP address that it keeps only in memory for 24 hours and never "
        "stores.";
    // Names the Ctrl+S shortcut, which has to match the key that saves.
    inline std::string const WorkspaceLocalSimulations =
        "The simulations in one folder of this computer, including the autosaves in it. Save (Ctrl+S) stores the current simulation there. "
        "Nobody else can see them until you share them.";
    inline std::string const WorkspaceLocalGenomes =
        "The genomes in one folder of this computer. Save genome stores the genome of the genome editor there. Nobody else can see them until "
        "you share them.";
    // The deletion is stated for the current subfolder only, and only when the number of save
    // files is limited.
    inline std::string const WorkspaceAutosaves =
        "The current simulation is saved here automatically. With limited save files, the oldest autosaves of the current subfolder are deleted.";
    inline std::string const WorkspaceCurated =
        "This workspace is curated by the kivo-project and contains the simulations that come along with the released versions. They cover a "
        "wide range and exploit different features.";
    inline std::string const WorkspaceCommunity =
        "All logged-in users can share their simulations and genomes here. The files stored in this workspace are visible to all users.";
    // Covers shared and unshared uploads alike, so an upload shown here can also be visible in the
    // community workspace.
    inline std::string const WorkspacePrivate = "Everything you have uploaded. Uploads that are not shared with the community are only visible to you.";
    inline std::string const LoginToUpload = "Log in or create a new account to upload your own simulations and genomes.";
    inline std::string const WorkspaceLiked =
        "Everything on the server that you gave a heart or another reaction, whether it is featured, shared by the community or your own.";
    // Names two conditions, being logged in and sharing one's own model, while the next text names
    // only the sharing.
    inline std::string const GpuModelsForLoggedInSharers = "The GPU models are only visible to logged-in users who share their own GPU model.";
    inline std::string const GpuModelsIfShared = "The GPU models are only visible if you share your own GPU model.";
    // The wording of LoginShareGpuModel without its opening condition, for use where no option
    // stands beside it; it is open-ended in the same way.
    inline std::string const ShareGpuModelNotice = "Other users will be able to see in the browser window that you have the following graphics card: ";
    inline std::string const ReactionsReceived = "Reactions received";
}

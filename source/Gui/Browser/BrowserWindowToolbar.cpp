/*
 * Draws the browser's toolbar and carries out its commands. The list of buttons is put together
 * again on each call of processToolbar, so texts, disabled states and the selected view follow the
 * current workspace and _galleryView. The commands change only _browserData and _galleryView
 * themselves and pass everything else on to controllers and dialogs. The account button at the
 * right end is drawn through a callback, and its width is worked out beforehand from the same
 * text.
 */
#include <exception>

#include <imgui.h>

#include "Base/LoggingService.h"
#include "Base/Resources.h"
#include "Gui/Areas/GenomeEditorArea.h"
#include "Gui/Controllers/FileTransferController.h"
#include "Gui/Controllers/LocalLibraryController.h"
#include "Gui/Controllers/LoginController.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Dialogs/Account/LoginDialog.h"
#include "Gui/Dialogs/Library/SaveSimulationDialog.h"
#include "Gui/Widgets/KivoGui.h"
#include "Network/NetworkResourceService.h"
#include "Network/NetworkService.h"

#include "BrowserController.h"
#include "BrowserHelpTexts.h"
#include "BrowserWindow.h"
#include "Gui/Areas/BrowserHandlers.h"

namespace
{
    auto constexpr RefreshIcon = "\xef\x80\xa1";      // U+F021
    auto constexpr OpenIcon = "\xef\x81\xbc";         // U+F07C
    auto constexpr SaveIcon = "\xef\x83\x87";         // U+F0C7
    auto constexpr GalleryIcon = "\xef\x80\x8a";      // U+F00A
    auto constexpr TableIcon = "\xef\x80\xba";        // U+F03A
    auto constexpr ExpandAllIcon = "\xef\x8c\x9e";    // U+F31E
    auto constexpr CollapseAllIcon = "\xef\x9e\x8c";  // U+F78C
    auto constexpr ChatIcon = "\xef\x82\x86";         // U+F086
    auto constexpr UserIcon = "\xef\x80\x87";         // U+F007
    auto constexpr CaretDownIcon = "\xef\x83\x97";    // U+F0D7
    auto constexpr SignInIcon = "\xef\x8b\xb6";       // U+F2F6
    auto constexpr SignOutIcon = "\xef\x8b\xb5";      // U+F2F5
    // OpenPopup and BeginPopup have to be given this same string at the same ID level, or the menu
    // never appears.
    auto constexpr AccountPopup = "##account";

    // Translates the shown workspace into the target proposed by the save dialog. Autosave, for
    // example, leads to this computer just like Local, while Featured and Liked have no matching
    // target and yield nullopt.
    std::optional<SaveSimulationDialog::SaveTarget> getPreferredSaveTarget(WorkspaceType workspaceType)
    {
        switch (workspaceType) {
        case WorkspaceType_Community:
            return SaveSimulationDialog::SaveTarget_Community;
        case WorkspaceType_Private:
            return SaveSimulationDialog::SaveTarget_Private;
        case WorkspaceType_Local:
        case WorkspaceType_Autosave:
            return SaveSimulationDialog::SaveTarget_ThisComputer;
        default:
            return std::nullopt;
        }
    }
}

void BrowserWindow::processToolbar()
{
    auto resourceType = _browserData->getCurrentWorkspaceId().resourceType;
    auto simulation = resourceType == NetworkResourceType_Simulation;
    std::string word = simulation ? "simulation" : "genome";

    std::vector<KivoGui::ToolbarElement> elements;
    // Disabled while the controller is busy, so that this button starts no further refresh during
    // a running one.
    elements.emplace_back(KivoGui::ToolbarButtonParameters{
        .text = RefreshIcon,
        .description = "Refresh",
        .disabled = BrowserController::get().isBusy(),
        .onClick = [this] { onRefresh(); },
    });
    elements.emplace_back(KivoGui::ToolbarElement::makeSeparator());
    elements.emplace_back(KivoGui::ToolbarButtonParameters{
        .text = OpenIcon,
        .description = "Open " + word,
        .tooltip = "Open a " + word + " file from any folder of this computer.",
        .onClick =
            [simulation] {
                if (simulation) {
                    FileTransferController::get().onOpenSimulationDialog();
                } else {
                    FileTransferController::get().onOpenGenomeDialog([](GenomeDesc const& genome) { GenomeEditorArea::get().openGenomeInNewTab(genome); });
                }
            },
    });
    elements.emplace_back(KivoGui::ToolbarButtonParameters{
        .text = SaveIcon,
        .description = "Save " + word,
        .tooltip = simulation ? "Save the simulation on this computer or upload it." : "Save the genome of the genome editor on this computer or upload it.",
        .onClick = [this] { onSave(); },
    });
    elements.emplace_back(KivoGui::ToolbarElement::makeSeparator());
    // This button and the next one write the same flag, which keeps exactly one of the two views
    // selected.
    elements.emplace_back(KivoGui::ToolbarButtonParameters{
        .text = GalleryIcon,
        .description = "Gallery view",
        .tooltip = "Show the " + word + "s as tiles with preview pictures.",
        .selected = _galleryView,
        .onClick = [this] { _galleryView = true; },
    });
    elements.emplace_back(KivoGui::ToolbarButtonParameters{
        .text = TableIcon,
        .description = "Table view",
        .tooltip = "Show the " + word + "s as a sortable table with folders.",
        .selected = !_galleryView,
        .onClick = [this] { _galleryView = false; },
    });
    elements.emplace_back(KivoGui::ToolbarElement::makeSeparator());
    // The two folder commands change the collapsed folders of the current workspace and can be
    // used only in the table view.
    elements.emplace_back(KivoGui::ToolbarButtonParameters{
        .text = ExpandAllIcon,
        .description = "Expand all folders",
        .disabled = _galleryView,
        .onClick = [this] { onExpandAllFolders(); },
    });
    elements.emplace_back(KivoGui::ToolbarButtonParameters{
        .text = CollapseAllIcon,
        .description = "Collapse all folders",
        .disabled = _galleryView,
        .onClick = [this] { onCollapseAllFolders(); },
    });
    elements.emplace_back(KivoGui::ToolbarElement::makeSeparator());
    elements.emplace_back(KivoGui::ToolbarButtonParameters{
        .text = ChatIcon,
        .description = "Open KIVO Discord server",
        .onClick = [] { openExternalLink(Resources::ChatInviteUrl); },
    });

    // The width has to be known before the right content is drawn, hence the separate calculation
    // next to the drawing callback.
    KivoGui::Toolbar(
        {
            .name = "Browser",
            .rightContent = [this] { processAccountButton(); },
            .rightContentWidth = calcAccountButtonWidth(),
            .rightContentButtonStyle = true,
            .separator = true,
        },
        elements);
}

// Covers both sources of the lists: the controller for the server, the library for this computer.
// Results of the rescan reach the lists through syncLocalResources, once the library's change
// counter differs from the last one seen.
void BrowserWindow::onRefresh()
{
    BrowserController::get().refresh(true);
    LocalLibraryController::get().scheduleRescan();
}

// Without a selection the dialog gets an empty name and no preferred target. With a simulation
// selected under Autosaves it gets that simulation's resource name and this computer as target.
// The lambda may capture the locals by reference because runGuarded calls it before returning.
void BrowserWindow::onSave()
{
    auto id = _browserData->getCurrentWorkspaceId();
    auto preferredTarget = _browserData->getSelectedTreeTO() ? getPreferredSaveTarget(id.workspaceType) : std::nullopt;
    auto name = getSelectedPath();
    runGuarded("Save", [&] { SaveSimulationDialog::get().open(id.resourceType, std::nullopt, name, preferredTarget); });
}

// A selected resource yields its full resource name, which carries its folders as well; a selected
// folder yields its joined folder names. No selection gives an empty string.
std::string BrowserWindow::getSelectedPath() const
{
    auto const& selected = _browserData->getSelectedTreeTO();
    if (!selected) {
        return "";
    }
    if (selected->isLeaf()) {
        return selected->getLeaf().rawTO->resourceName;
    }
    return NetworkResourceService::get().concatenateFolderNames(selected->getFolderNames(), true);
}

// The workspace stores the collapsed folders, not the open ones, so an empty set opens everything,
// including folders that turn up later.
void BrowserWindow::onExpandAllFolders()
{
    _browserData->setCollapsedFolders(_browserData->getCurrentWorkspaceId(), {});
}

// The set is computed from the records listed at this moment. A folder that first appears with a
// later refresh is not in it and therefore starts open.
void BrowserWindow::onCollapseAllFolders()
{
    auto const& workspace = _browserData->getCurrentWorkspace();
    auto folders = NetworkResourceService::get().calcFolderPaths(workspace.rawTOs, 1);
    _browserData->setCollapsedFolders(_browserData->getCurrentWorkspaceId(), folders);
}

void BrowserWindow::processAccountButton()
{
    auto userName = NetworkService::get().getLoggedInUserName();
    // Highlighted only if nobody is logged in and the login banner is not visible, so that the two
    // don't both press for a login.
    auto highlighted = !userName && !_loginBannerWidget->isVisible();
    KivoGui::ActionButtonParameters parameters{
        .text = getAccountButtonText(),
        .accentText = highlighted,
        .frame = highlighted,
        .transparent = false,
        .tooltip = userName ? std::string("Show the account menu") : BrowserHelpTexts::LoginHelp,
    };
    if (KivoGui::ActionButton(parameters)) {
        if (userName) {
            ImGui::OpenPopup(AccountPopup);
        } else {
            LoginDialog::get().open();
        }
    }
    // Stands outside the click branch because OpenPopup merely marks the menu as open; it has to
    // be submitted in each frame to stay on screen. EndPopup belongs inside the condition, since
    // ImGui allows it only after BeginPopup returned true.
    if (ImGui::BeginPopup(AccountPopup)) {
        if (ImGui::Selectable((std::string(SignOutIcon) + "  Log out").c_str())) {
            LoginController::get().onLogout();
            // Requested after the logout because the lists still hold what was loaded for the
            // user.
            BrowserController::get().refresh(true);
        }
        ImGui::EndPopup();
    }
}

// Used for drawing and for measuring, so a change of the text adjusts the reserved width too.
std::string BrowserWindow::getAccountButtonText()
{
    if (auto userName = NetworkService::get().getLoggedInUserName()) {
        return std::string(UserIcon) + "  " + *userName + "  " + CaretDownIcon;
    }
    return std::string(SignInIcon) + "  Log in";
}

// ImGui measures in pixels at the current content scale, whereas the toolbar is given an unscaled
// width. At a scale of 2, a text of 100 pixels with a padding of 8 on either side takes 116
// pixels, and 58 is returned.
float BrowserWindow::calcAccountButtonWidth()
{
    auto textWidth = ImGui::CalcTextSize(getAccountButtonText().c_str()).x;
    return GuiStyleService::get().scaleInverse(textWidth + 2 * ImGui::GetStyle().FramePadding.x);
}

// The action runs before this returns. A failure is logged first and then shown under the same
// title, after which the frame goes on as usual.
void BrowserWindow::runGuarded(std::string const& title, std::function<void()> const& action)
{
    try {
        action();
    } catch (std::exception const& exception) {
        LoggingService::get()->log(LogPriority::Important, "browser: " + title + " failed: " + exception.what());
        BrowserHandlers::get().showInformation(title, exception.what());
    }
}

/*
 * Builds, lays out and draws the action buttons for a selected resource or folder. For a resource
 * the work is split over one frame: create decides which buttons apply and binds their actions,
 * assignRows measures them and writes a row number into each, and process draws them by these
 * numbers. The vector of buttons is the state the three steps share, so they have to run in that
 * order. Folder buttons skip these steps and are drawn directly in a single line.
 */
#include "BrowserResourceButtons.h"

#include <imgui.h>

#include "Network/NetworkService.h"
#include "Persister/Library/LocalLibraryService.h"

#include "BrowserColors.h"
#include "BrowserWorkspace.h"

namespace
{
    auto constexpr OpenLabel = "\xef\x81\xbc  Open";
    // The blanks after the icon bytes also end the last hex escape. Without them the E of Edit or
    // the D of Delete would be read as further hex digits.
    auto constexpr EditLabel = "\xef\x81\x84  Edit";
    auto constexpr ReplaceLabel = "\xef\x8d\xa2  Replace";
    auto constexpr ShareLabel = "\xef\x82\x93  Share";
    auto constexpr DeleteLabel = "\xef\x87\xb8  Delete";
    auto constexpr RenameLabel = "\xef\x81\x84  Rename";
    auto constexpr VisibilityIcon = "\xef\x87\xa0";
    auto constexpr VisibilityTooltip = "Change visibility: Community \xef\x8c\x8b Only me and Only me \xef\x8c\x8b Community";

    std::string getResourceWord(NetworkResourceType resourceType)
    {
        return resourceType == NetworkResourceType_Genome ? "genome" : "simulation";
    }

    std::string getReplaceTooltip(NetworkResourceRawTO const& rawTO, bool local)
    {
        // A local genome gives "this genome", a local simulation "this simulation", and a server
        // resource of either type "this upload".
        auto target = local ? "this " + getResourceWord(rawTO->resourceType) : std::string("this upload");
        auto source = rawTO->resourceType == NetworkResourceType_Genome ? "the genome of the genome editor" : "the current simulation";
        return "Replace the content of " + target + " with " + source + ".";
    }

    KivoGui::ActionButtonParameters deleteButtonParameters()
    {
        return {.text = DeleteLabel, .textColor = BrowserColors::DeleteText.get()};
    }
}

namespace BrowserResourceButtons
{
    std::vector<ResourceButton> create(NetworkResourceTreeTO const& treeTO, BrowserData const& browserData, BrowserDetailsActions const& actions)
    {
        // The tree item has to be a leaf, as its leaf data is read without a check. The lambdas
        // below capture by value, so they hold copies and not this reference.
        auto const& rawTO = treeTO->getLeaf().rawTO;
        auto local = isLocalWorkspaceType(rawTO->workspaceType);
        // Own server resources need a login as well; own local ones can be edited without it.
        auto canEdit = browserData->isOwnResource(rawTO) && (local || NetworkService::get().isLoggedIn());
        auto isGenome = rawTO->resourceType == NetworkResourceType_Genome;

        std::vector<ResourceButton> result;
        result.push_back({{.text = OpenLabel, .accentText = true, .frame = true}, [browserData, treeTO] { browserData->onOpenResource(treeTO); }});
        if (canEdit) {
            result.push_back({{.text = EditLabel, .tooltip = "Change name or description"}, [onEdit = actions.onEdit, treeTO] { onEdit(treeTO); }});
        }
        // The name is checked for local genomes alone. Simulations and server genomes stay
        // replaceable whatever they are called.
        auto replaceable = !(isGenome && local && !LocalLibraryService::get().isValidGenomeName(rawTO->resourceName));
        if (canEdit && replaceable) {
            result.push_back(
                {{.text = ReplaceLabel, .tooltip = getReplaceTooltip(rawTO, local)}, [onReplace = actions.onReplace, rawTO] { onReplace(rawTO); }});
        }
        // Sharing depends on the resource being local, not on canEdit.
        if (local) {
            auto tooltip = "Upload this " + getResourceWord(rawTO->resourceType) + ". You choose who can see it.";
            result.push_back({{.text = ShareLabel, .tooltip = tooltip}, [onUpload = actions.onUpload, rawTO] { onUpload(rawTO); }});
        }
        if (canEdit) {
            result.push_back({deleteButtonParameters(), [onDelete = actions.onDelete, treeTO] { onDelete(treeTO); }});
        }
        return result;
    }

    int assignRows(std::vector<ResourceButton>& buttons, float availableWidth)
    {
        // An empty list still counts as one row, and the early return keeps front() from being
        // called on an empty vector.
        if (buttons.empty()) {
            return 1;
        }
        auto spacing = ImGui::GetStyle().ItemSpacing.x;
        auto row = 0;
        auto rowWidth = KivoGui::CalcActionButtonSize(buttons.front().parameters);
        buttons.front().row = 0;
        // Greedy wrapping: with a width of 100, a spacing of 8 and three buttons of 40, the second
        // ends at 88 and stays in row 0, the third would end at 136 and starts row 1, so the
        // result is 2. A button that ends exactly at the limit still fits, and one wider than the
        // limit gets a row to itself.
        for (size_t index = 1; index < buttons.size(); ++index) {
            auto width = KivoGui::CalcActionButtonSize(buttons[index].parameters);
            auto candidate = rowWidth + spacing + width;
            if (candidate > availableWidth) {
                ++row;
                rowWidth = width;
            } else {
                rowWidth = candidate;
            }
            buttons[index].row = row;
        }
        return row + 1;
    }

    void process(std::vector<ResourceButton> const& buttons)
    {
        for (size_t index = 0; index < buttons.size(); ++index) {
            // ImGui starts a new line by default, so SameLine is called just for neighbours with
            // equal row numbers. If assignRows has not run, the rows are still 0 and the buttons
            // end up in one line.
            if (index > 0 && buttons[index].row == buttons[index - 1].row) {
                ImGui::SameLine();
            }
            ImGui::PushID(static_cast<int>(index));
            auto clicked = KivoGui::ActionButton(buttons[index].parameters);
            // The ID is popped before the action runs, so the action does not work inside this
            // button's ID scope.
            ImGui::PopID();
            if (clicked) {
                buttons[index].action();
            }
        }
    }

    void processFolderButtons(NetworkResourceTreeTO const& treeTO, BrowserData const& browserData, BrowserDetailsActions const& actions)
    {
        auto workspaceType = browserData->getCurrentWorkspaceId().workspaceType;
        auto local = isLocalWorkspaceType(workspaceType);
        // The workspace type is that of the current workspace, not of the folder. As for single
        // resources, server folders also need a login.
        if (workspaceType == WorkspaceType_Liked || !browserData->isOwnTreeTO(treeTO) || !(local || NetworkService::get().isLoggedIn())) {
            return;
        }
        if (KivoGui::ActionButton({.text = RenameLabel})) {
            actions.onEdit(treeTO);
        }
        // Local folders and folders in the featured workspace get no visibility button; delete
        // then follows rename directly.
        if (!local && workspaceType != WorkspaceType_Featured) {
            ImGui::SameLine();
            if (KivoGui::ActionButton({.text = VisibilityIcon, .transparent = true, .tooltip = VisibilityTooltip})) {
                actions.onChangeVisibility(treeTO);
            }
        }
        ImGui::SameLine();
        if (KivoGui::ActionButton(deleteButtonParameters())) {
            actions.onDelete(treeTO);
        }
    }
}

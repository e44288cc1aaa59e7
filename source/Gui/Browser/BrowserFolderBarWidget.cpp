/*
 * Draws two parts of the browser, the line with the main folder and its buttons, and the autosave
 * line. Both read the LocalLibraryController singleton afresh on each call and send clicks back to
 * it, so a change made elsewhere shows up the next time they are drawn. The widths in
 * getBesidePathWidth and getMinFolderWidth are worked out apart from the drawing and have to
 * follow the layout in processFolder. In processAutosave the same kind of measuring decides
 * between the long and the short hint.
 */
#include "BrowserFolderBarWidget.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <imgui.h>

#include "Base/StringHelper.h"
#include "Gui/Controllers/LocalLibraryController.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Dialogs/GenericFileDialog.h"
#include "Gui/Dialogs/Library/AutosaveDialog.h"

#include "BrowserColors.h"

namespace
{
    auto constexpr ChooseFolderIcon = "\xef\x81\xbc";  // U+F07C
    auto constexpr ShowFolderIcon = "\xef\x8d\x9d";    // U+F35D
    auto constexpr PlayIcon = "\xef\x81\x8b";          // U+F04B
    auto constexpr StopIcon = "\xef\x81\x8d";          // U+F04D
    auto constexpr PlusIcon = "\xef\x81\xa7";          // U+F067
    // Both measured in getBesidePathWidth and drawn in processFolder, so a new text keeps the two
    // in step.
    auto constexpr FolderLabel = "Folder";

    float scaled(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    std::string toUtf8(std::filesystem::path const& path)
    {
        // u8string gives UTF-8 on each platform, which is what ImGui expects. From C++20 on it
        // returns a string of char8_t that does not convert to std::string, hence the copy by
        // iterators.
        auto text = path.u8string();
        return std::string(text.begin(), text.end());
    }
}

BrowserFolderBarWidget _BrowserFolderBarWidget::create()
{
    // The constructor is private, which std::make_shared could not call, so the object is created
    // here with new.
    return BrowserFolderBarWidget(new _BrowserFolderBarWidget());
}

float _BrowserFolderBarWidget::getBesidePathWidth() const
{
    auto const& style = ImGui::GetStyle();
    // Adds up what processFolder places after the path box: two buttons of width 30, each preceded
    // by the item spacing less the shift to the left by the frame padding, then one more spacing
    // and the label. A button added there needs its share here.
    return 2 * (scaled(30) + style.ItemSpacing.x - style.FramePadding.x) + style.ItemSpacing.x + ImGui::CalcTextSize(FolderLabel).x;
}

float _BrowserFolderBarWidget::getMinFolderWidth() const
{
    // 150 is also the lower bound of the path box in processFolder. Below this total width the box
    // stops shrinking and the line becomes wider than the space given.
    return getBesidePathWidth() + scaled(150);
}

float _BrowserFolderBarWidget::processFolder(float availableWidth)
{
    auto& library = LocalLibraryController::get();
    auto const& style = ImGui::GetStyle();
    auto mainFolder = toUtf8(library.getMainFolder());
    auto besidePathWidth = getBesidePathWidth();
    // The box takes what the buttons and the label leave, between 150 and 266. At scale 1 with 130
    // beside the box, 300 available gives 170, 500 gives 266, and 200 gives 150, so that the
    // returned width of 280 exceeds the 200 available.
    auto boxWidth = std::clamp(availableWidth - besidePathWidth, scaled(150), scaled(266));
    auto boxHeight = ImGui::GetFrameHeight();

    auto pos = ImGui::GetCursorScreenPos();
    // The draw list calls below do not move the layout cursor. This dummy reserves the area of the
    // box so that the buttons line up to its right.
    ImGui::Dummy(ImVec2(boxWidth, boxHeight));
    auto textWidth = ImGui::CalcTextSize(mainFolder.c_str()).x;
    // The tooltip with the full path is only needed when the text is wider than the inside of the
    // box.
    if (textWidth > boxWidth - 2 * style.FramePadding.x) {
        KivoGui::Tooltip({.text = mainFolder, .delayed = false});
    }
    auto drawList = ImGui::GetWindowDrawList();
    auto frameColor = ImGui::GetStyleColorVec4(ImGuiCol_FrameBg);
    // Full opacity, whatever alpha the style gives the frame background.
    frameColor.w = 1;
    drawList->AddRectFilled(pos, ImVec2(pos.x + boxWidth, pos.y + boxHeight), ImGui::ColorConvertFloat4ToU32(frameColor), style.FrameRounding);
    // A path that does not fit shows its end.
    auto shift = std::min(boxWidth - 2 * style.FramePadding.x - textWidth, 0.0f);
    drawList->PushClipRect(ImVec2(pos.x + style.FramePadding.x, pos.y), ImVec2(pos.x + boxWidth - style.FramePadding.x, pos.y + boxHeight), true);
    drawList->AddText(ImVec2(pos.x + style.FramePadding.x + shift, pos.y + style.FramePadding.y), BrowserColors::SecondaryText.getU32(), mainFolder.c_str());
    drawList->PopClipRect();

    ImGui::SameLine();
    KivoGui::ShiftCursorLeftByFramePadding();
    // Read once, so that the disabled state and the tooltip agree within the frame. The folder can
    // only be changed while autosave is off.
    auto autosaveOn = library.isAutosaveEnabled();
    ImGui::BeginDisabled(autosaveOn);
    if (KivoGui::Button(ChooseFolderIcon, 30)) {
        // The callback captures nothing and fetches the controller itself, so it does not depend
        // on this widget or on locals of this call when the dialog runs it later.
        GenericFileDialog::get().showOpenFileDialog(
            "Select directory", "", mainFolder, [](std::filesystem::path const& path) { LocalLibraryController::get().setMainFolder(path); });
    }
    ImGui::EndDisabled();
    KivoGui::Tooltip({
        .text = autosaveOn ? "Deactivate autosave in Autosaves to choose another folder."
                           : "Choose another folder for My simulations, Autosaves and My genomes. The files stay where they are.",
    });

    ImGui::SameLine();
    KivoGui::ShiftCursorLeftByFramePadding();
    if (KivoGui::Button(ShowFolderIcon, 30)) {
        std::error_code error;
        // Creates the folder with its parents if it does not exist yet. The overload with an error
        // code reports a failure without throwing, and the open call follows in either case.
        std::filesystem::create_directories(library.getMainFolder(), error);
        openExternalPath(library.getMainFolder());
    }
    KivoGui::Tooltip({.text = "Show the folder in the file manager."});

    ImGui::SameLine();
    KivoGui::Text(FolderLabel);
    return besidePathWidth + boxWidth;
}

void _BrowserFolderBarWidget::processAutosave()
{
    auto& library = LocalLibraryController::get();
    auto const& style = ImGui::GetStyle();
    // Taken before the first button is placed, so it covers the whole line, as the comparison for
    // the long form requires.
    auto availableWidth = ImGui::GetContentRegionAvail().x;
    // Kept for the whole call: after a click on the switch, the rest of the line is still drawn
    // for the old state and changes on the next call.
    auto on = library.isAutosaveEnabled();

    auto switchButton = on ? KivoGui::ActionButtonParameters{.text = "Deactivate autosave", .icon = std::string(StopIcon)}
                           : KivoGui::ActionButtonParameters{
                               .text = "Activate autosave",
                               .icon = std::string(PlayIcon),
                               .accentText = true,
                               .frame = true,
                               .tooltip = std::string("Save the simulation automatically at an interval."),
                           };
    if (KivoGui::ActionButton(switchButton)) {
        if (on) {
            library.setAutosaveEnabled(false);
        } else {
            // Activating goes through the dialog, nothing is enabled here. Deactivating takes
            // effect directly.
            AutosaveDialog::get().open();
        }
    }
    ImGui::SameLine();
    auto nowButton = getAutosaveNowButton();
    if (KivoGui::ActionButton(nowButton)) {
        library.autosaveNow();
    }
    if (!on) {
        ImGui::SameLine();
        ImGui::PushStyleColor(ImGuiCol_Text, BrowserColors::LabelText.getU32());
        KivoGui::Text("Autosave is off");
        ImGui::PopStyleColor();
        return;
    }

    auto radius = scaled(4);
    auto height = ImGui::GetFrameHeight();
    // Digits as zeros: the choice of the form does not flip while the time counts down.
    auto widestHint = getAutosaveHint(int64_t(library.getAutosaveInterval()) * 60, true);
    std::replace_if(
        widestHint.begin(), widestHint.end(), [](char c) { return c >= '0' && c <= '9'; }, '0');
    auto hintWidth = ImGui::CalcTextSize(widestHint.c_str()).x;
    auto buttonsWidth = KivoGui::CalcActionButtonSize(switchButton) + KivoGui::CalcActionButtonSize(nowButton);

    ImGui::SameLine();
    auto pos = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2(pos.x + radius, pos.y + height / 2), radius, BrowserColors::Accent.getU32());
    ImGui::Dummy(ImVec2(2 * radius, height));
    ImGui::SameLine();
    // The three spacings lie between the two buttons, before the dot and after it. With radius 4,
    // spacing 8, buttons of 250 and a hint of 200, the long form needs 8 + 24 + 250 + 200 = 482.
    auto longForm = availableWidth >= 2 * radius + 3 * style.ItemSpacing.x + buttonsWidth + hintWidth;
    ImGui::AlignTextToFramePadding();
    KivoGui::Text(getAutosaveHint(library.getSecondsUntilNextAutosave(), longForm));
}

KivoGui::ActionButtonParameters _BrowserFolderBarWidget::getAutosaveNowButton()
{
    auto const& folder = LocalLibraryController::get().getAutosaveFolder();
    // An empty name means that autosaves go straight into the folder, so the tooltip names no
    // subfolder.
    auto where = folder.empty() ? std::string("directly in the folder") : "in the subfolder " + folder;
    return {
        .text = "Autosave now",
        .icon = std::string(PlusIcon),
        .tooltip = "Save the simulation right now as an autosave " + where + ".",
    };
}

std::string _BrowserFolderBarWidget::getAutosaveHint(int64_t seconds, bool longForm)
{
    // The seconds only feed the remaining time. The interval in the long form comes from the
    // controller, also when processAutosave calls this just to measure.
    auto duration = StringHelper::formatDuration(seconds);
    if (longForm) {
        return "Every " + std::to_string(LocalLibraryController::get().getAutosaveInterval()) + " min, next in " + duration;
    }
    return "Next in " + duration;
}

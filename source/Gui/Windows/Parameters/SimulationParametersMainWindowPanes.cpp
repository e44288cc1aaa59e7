/*
 * Rebuilds the rows from the current parameters and draws the panes from them. A click in the
 * table sets the selected order number, and the detail pane, drawn afterwards, uses it to pick one
 * of three reused editor widgets. The first two panes derive their heights from the open flags,
 * which the headers update while being drawn, so a toggled pane gets its new height in the next
 * frame. The expert pane takes whatever is left. The height check comes last and takes back a drag
 * that does not fit.
 */
#include <algorithm>

#include <imgui.h>

#include "Base/StringHelper.h"
#include "Data/Parameters/LocationHelper.h"
#include "Data/Parameters/RadiationStrengthsService.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Widgets/KivoGui.h"

#include "SimulationParametersMainWindow.h"
#include "SpecificationGuiService.h"

// The three panes of the parameters window: the table of locations, the selected location's editor and the
// expert toggles, with the heights of the first and the last dragged by separators.

namespace
{
    // Heights at scale factor 1; the layout code passes them through scale, whereas the two
    // dragged heights are already in scaled pixels.
    auto constexpr CollapsedPaneHeight = 25.0f;
    auto constexpr CollapsedExpertPart = 30.0f;
    auto constexpr MinPaneHeight = 50.0f;
    auto constexpr MinExpertHeight = 60.0f;
    auto constexpr RowHeight = 25.0f;

    // These code points lie in Unicode's private use area, so they show as icons only in a font
    // that supplies them.
    auto constexpr PinIcon = "\uF08D";
    auto constexpr BaseIcon = "\uF45C";
    auto constexpr LayerIcon = "\uF5FD";
    auto constexpr SourceIcon = "\uF185";
    auto constexpr LocateIcon = "\uF002";

    float scale(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    // Taking the array by reference keeps its length known to sizeof, so a name that fills all 64
    // characters without a terminating zero is still read correctly.
    std::string getName(char const (&name)[64])
    {
        return std::string(name, strnlen(name, sizeof(name)));
    }

    std::string formatPosition(RealVector2D const& position)
    {
        std::string result = "(";
        result += StringHelper::formatFloat(position.x, 0);
        result += ", ";
        result += StringHelper::formatFloat(position.y, 0);
        result += ")";
        return result;
    }

    // Pinned and unpinned strengths line up: the pin glyph or a blank, then a blank.
    std::string formatStrength(RadiationStrengths const& strengths, int index)
    {
        // Index 0 is the base and 1 + j is source j, both for the pinned set and for the values. A
        // strength of 0.25 is shown as 25.0%.
        std::string result = strengths.pinned.contains(index) ? PinIcon : "";
        result += " ";
        result += StringHelper::formatFloat(strengths.values.at(index) * 100, 1);
        result += "%";
        return result;
    }

    bool beginPaneHeader(std::string const& text, bool& open)
    {
        // The flag goes in as the node's default state and comes back as its actual one, which is
        // how a stored flag takes effect. Callers end the tree node whether it is open or not.
        open = KivoGui::BeginTreeNode({.text = text, .rank = 2, .defaultOpen = open});
        return open;
    }

    void alignedText(std::string const& text)
    {
        // Lowers the text to the baseline of framed widgets, so it lines up with the locate button
        // in the same row.
        ImGui::AlignTextToFramePadding();
        KivoGui::Text(text);
    }
}

// Builds one row per order number, with the base at 0 and each layer or source at the place its
// order number gives. Layers with 1 and 3 and a source with 2 yield base, layer, source, layer.
// The order numbers have to cover 1 to the number of layers and sources without gaps or
// duplicates: a gap would leave an unnamed default row, and a number beyond the end makes at
// throw.
void SimulationParametersMainWindow::updateLocationRows()
{
    auto parameters = SimulationFacade::get()->getSimulationParameters();
    _locationRows = std::vector<LocationRow>(parameters.numLayers + parameters.numSources + 1);
    auto strengths = RadiationStrengthsService::get().getStrengths(parameters);

    _locationRows.at(0) = {.name = "Base", .type = LocationType::Base, .position = "-", .strengthOrOpacity = formatStrength(strengths, 0)};
    for (int i = 0; i < parameters.numLayers; ++i) {
        std::string opacity = " ";
        opacity += StringHelper::formatFloat(parameters.layerOpacity.layerValues[i] * 100, 1);
        opacity += "%";
        _locationRows.at(parameters.layerOrderNumbers[i]) = {
            .name = getName(parameters.layerName.layerValues[i]),
            .type = LocationType::Layer,
            .position = formatPosition(parameters.layerPosition.layerValues[i]),
            .strengthOrOpacity = opacity};
    }
    for (int j = 0; j < parameters.numSources; ++j) {
        _locationRows.at(parameters.sourceOrderNumbers[j]) = {
            .name = getName(parameters.sourceName.sourceValues[j]),
            .type = LocationType::Source,
            .position = formatPosition(parameters.sourcePosition.sourceValues[j]),
            .strengthOrOpacity = formatStrength(strengths, 1 + j)};
    }
}

void SimulationParametersMainWindow::processMasterPane()
{
    float height = CollapsedPaneHeight;
    if (_masterOpen && !_detailOpen && !_expertOpen) {
        // The only open pane takes all but the two collapsed headers below it.
        height = std::max(ImGui::GetContentRegionAvail().y - scale(CollapsedPaneHeight + CollapsedExpertPart), scale(MinPaneHeight));
    } else if (_masterOpen) {
        // Already in scaled pixels, so it must not be scaled again.
        height = _masterHeight;
    } else {
        height = scale(CollapsedPaneHeight);
    }
    if (ImGui::BeginChild("##master", {0, height})) {
        if (beginPaneHeader("Overview", _masterOpen)) {
            ImGui::Spacing();
            if (ImGui::BeginChild("##master2", {0, -ImGui::GetStyle().FramePadding.y})) {
                processLocationsTable();
            }
            ImGui::EndChild();
        }
        KivoGui::EndTreeNode();
    }
    ImGui::EndChild();

    // The separator appears only if a pane below is open to take or give the space.
    if (_masterOpen && (_detailOpen || _expertOpen)) {
        // Keeps the id of this separator distinct from that of the one below the detail pane.
        ImGui::PushID("master");
        KivoGui::MovableHorizontalSeparator({.additive = true}, _masterHeight);
        ImGui::PopID();
    }
}

void SimulationParametersMainWindow::processLocationsTable()
{
    auto constexpr flags = ImGuiTableFlags_Resizable | ImGuiTableFlags_Reorderable | ImGuiTableFlags_Hideable | ImGuiTableFlags_RowBg
        | ImGuiTableFlags_BordersOuterH | ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_BordersOuterV | ImGuiTableFlags_ScrollX | ImGuiTableFlags_ScrollY;
    if (!ImGui::BeginTable("Locations", 5, flags, {-1, -1})) {
        return;
    }
    ImGui::TableSetupColumn("Name", ImGuiTableColumnFlags_WidthFixed, scale(140));
    ImGui::TableSetupColumn("Type", ImGuiTableColumnFlags_WidthFixed, scale(140));
    ImGui::TableSetupColumn("Position", ImGuiTableColumnFlags_WidthFixed, scale(115));
    ImGui::TableSetupColumn("Strength", ImGuiTableColumnFlags_WidthFixed, scale(90));
    ImGui::TableSetupColumn("Opacity", ImGuiTableColumnFlags_WidthFixed, scale(90));
    ImGui::TableSetupScrollFreeze(0, 1);
    ImGui::TableHeadersRow();
    // Applies to the current row, which is still the header, so it has to come before the first
    // TableNextRow.
    ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg0, GuiStyleService::get().colors().tableHeaderRowColor);

    auto const& style = ImGui::GetStyle();
    // Only visible rows are submitted. The clipper assumes equal heights, which the fixed row
    // height provides.
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(_locationRows.size()));
    while (clipper.Step()) {
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
            auto const& locationRow = _locationRows.at(row);
            // All rows use the same empty label and the same button icon, so the row number is
            // what makes their widget ids unique.
            ImGui::PushID(row);
            ImGui::TableNextRow(0, scale(RowHeight));

            ImGui::TableNextColumn();
            // The empty selectable provides the highlight and the click; icon and name are drawn
            // after it on the same line.
            if (KivoGui::SelectableRow("", row == _selectedOrderNumber, 0, {0, scale(RowHeight) - style.FramePadding.y})) {
                _selectedOrderNumber = row;
            }
            ImGui::SameLine();
            auto icon = locationRow.type == LocationType::Base ? BaseIcon : locationRow.type == LocationType::Layer ? LayerIcon : SourceIcon;
            std::string nameText = icon;
            nameText += " ";
            nameText += locationRow.name;
            alignedText(nameText);

            ImGui::TableNextColumn();
            alignedText(locationRow.type == LocationType::Base ? "Base parameters" : locationRow.type == LocationType::Layer ? "Layer" : "Radiation");

            ImGui::TableNextColumn();
            ImGui::AlignTextToFramePadding();
            if (locationRow.type != LocationType::Base) {
                if (KivoGui::ActionButton({.text = LocateIcon, .transparent = true})) {
                    auto parameters = SimulationFacade::get()->getSimulationParameters();
                    // The row holds its position only as text, so the numbers come from the
                    // parameters. Layers and sources have separate arrays there, and the order
                    // number, equal to the row, is first converted to the index in the right one.
                    auto index = LocationHelper::get().findLocationIndex(parameters, row);
                    auto position = locationRow.type == LocationType::Layer ? parameters.layerPosition.layerValues[index]
                                                                            : parameters.sourcePosition.sourceValues[index];
                    Viewport::get().setCenterInWorldPos(position);
                    _selectedOrderNumber = row;
                }
                ImGui::SameLine();
            }
            alignedText(locationRow.position);

            ImGui::TableNextColumn();
            // One string serves both columns: for a layer it is the opacity, for the base and the
            // sources the strength, and the other column shows a dash.
            alignedText(locationRow.type == LocationType::Layer ? "-" : locationRow.strengthOrOpacity);
            ImGui::TableNextColumn();
            alignedText(locationRow.type == LocationType::Layer ? locationRow.strengthOrOpacity : "-");
            ImGui::PopID();
        }
    }
    ImGui::EndTable();
}

void SimulationParametersMainWindow::processDetailPane()
{
    float height = scale(CollapsedPaneHeight);
    if (_detailOpen) {
        auto expertPart = _expertOpen ? _expertHeight : scale(CollapsedExpertPart);
        // Leaves room for the expert pane below, either its dragged height or its collapsed
        // header. At scale 1 with 600 available and an expert height of 130, the detail pane gets
        // 600 - 130 + 4 = 474; it never gets less than 50.
        height = std::max(ImGui::GetContentRegionAvail().y - expertPart + scale(4), scale(MinPaneHeight));
    }
    if (ImGui::BeginChild("##detail", {0, height})) {
        // Relies on the selection being within the rows, which processIntern ensures before the
        // panes run and the table keeps by selecting existing rows only.
        auto const& selectedRow = _locationRows.at(_selectedOrderNumber);
        // ImGui takes the id from the part after the three hashes, so the node stays the same one
        // when another location changes the visible title.
        if (beginPaneHeader(selectedRow.name + " parameters###parameters", _detailOpen)) {
            ImGui::Spacing();
            // Must come directly before the filter field, since the keyboard focus it requests
            // goes to the next widget submitted.
            processFilterTyping();
            KivoGui::InputFilter({.width = 0, .hint = "Filter (case insensitive)"}, _filter);
            ImGui::Spacing();
            if (ImGui::BeginChild("##detail2", {0, -ImGui::GetStyle().FramePadding.y}, true, ImGuiWindowFlags_HorizontalScrollbar)) {
                ParametersFilter filter{_filter};
                if (selectedRow.type == LocationType::Source) {
                    _sourceWidget->setLocationIndex(_selectedOrderNumber);
                    _sourceWidget->process(filter);
                } else if (selectedRow.type == LocationType::Layer) {
                    _layerWidget->setLocationIndex(_selectedOrderNumber);
                    _layerWidget->process(filter);
                } else {
                    _baseWidget->process(filter);
                }
            }
            ImGui::EndChild();
        }
        KivoGui::EndTreeNode();
    }
    ImGui::EndChild();

    if (_detailOpen && _expertOpen) {
        ImGui::PushID("detail");
        // The expert pane lies below its separator, so its height shrinks as the separator moves
        // down, the opposite of the master pane.
        KivoGui::MovableHorizontalSeparator({.additive = false}, _expertHeight);
        ImGui::PopID();
    }
}

// Passes typed characters to the filter field over two frames: the first collects them and
// requests the focus, the second puts them back into the input queue once the field can receive
// them.
void SimulationParametersMainWindow::processFilterTyping()
{
    auto& io = ImGui::GetIO();
    if (!_pendingFilterInput.empty()) {
        for (auto character : _pendingFilterInput) {
            io.AddInputCharacter(character);
        }
        _pendingFilterInput.clear();
        // Collecting again in this frame could pick up the characters just replayed and enter them
        // twice.
        return;
    }
    // Keys belong to a widget that is being edited, and typing in another window must not start a
    // search here. The focus may be on this window's root or on any of its children.
    if (ImGui::IsAnyItemActive() || !ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows)) {
        return;
    }
    // Typing while no field is edited starts a search: the characters reach the filter field next frame.
    for (auto character : io.InputQueueCharacters) {
        // Only blanks before the first kept character are dropped: a blank, "a", a blank and "b"
        // typed in one frame give "a b". Control characters, below 32 and 127, are skipped
        // everywhere.
        auto isLeadingBlank = character == ' ' && _pendingFilterInput.empty();
        if (character < 32 || character == 127 || isLeadingBlank) {
            continue;
        }
        _pendingFilterInput.emplace_back(character);
    }
    if (!_pendingFilterInput.empty()) {
        ImGui::SetKeyboardFocusHere(0);
        // Tells the application that ImGui wants the keyboard in the next frame, before the field
        // itself has become active.
        ImGui::CaptureKeyboardFromApp(true);
    }
}

void SimulationParametersMainWindow::processExpertPane()
{
    // A size of zero takes all the remaining height. The dragged expert height therefore works
    // indirectly, through the space the detail pane leaves free.
    if (ImGui::BeginChild("##expert", {0, 0})) {
        if (beginPaneHeader("Expert settings", _expertOpen)) {
            if (ImGui::BeginChild("##expert2", {0, 0}, true, ImGuiWindowFlags_HorizontalScrollbar)) {
                processExpertToggles();
            }
            ImGui::EndChild();
        }
        KivoGui::EndTreeNode();
    }
    ImGui::EndChild();
}

void SimulationParametersMainWindow::processExpertToggles()
{
    auto simulationFacade = SimulationFacade::get();
    auto parameters = simulationFacade->getSimulationParameters();
    auto origParameters = simulationFacade->getReferenceSimulationParameters();
    // Copied before the widgets run and compared afterwards, so the simulation receives new
    // parameters only in a frame in which a toggle changed something.
    auto lastParameters = parameters;
    SpecificationGuiService::get().createWidgetsForExpertToggles(parameters, origParameters);
    if (!(parameters == lastParameters)) {
        simulationFacade->setSimulationParameters(parameters, SimulationParametersUpdateConfig_All);
    }
}

// Restores both heights if the panes no longer fit or one falls below its minimum. At scale 1 with
// a content height of 700, a master height of 400 and an open expert pane of 350 come to 50 too
// much, so the change is undone; with the expert pane collapsed to 30 the same master height
// stays.
void SimulationParametersMainWindow::checkPaneHeights(float masterHeightBefore, float expertHeightBefore)
{
    // Called inside the content child, so this is the height of the area the panes share, without
    // toolbar and status bar.
    auto contentHeight = ImGui::GetWindowHeight();
    auto masterPart = _masterOpen ? _masterHeight : scale(CollapsedPaneHeight);
    auto expertPart = _expertOpen ? _expertHeight : scale(CollapsedExpertPart);
    // The minimum heights are checked for collapsed panes too, because the height is used again
    // when the pane is reopened.
    if (contentHeight - masterPart - expertPart < 0 || _masterHeight < scale(MinPaneHeight) || _expertHeight < scale(MinExpertHeight)) {
        _masterHeight = masterHeightBefore;
        _expertHeight = expertHeightBefore;
    }
}

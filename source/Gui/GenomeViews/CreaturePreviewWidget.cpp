/*
 * Shows one creature preview as an ImGui child window and handles the input on it. In each frame
 * the sandbox content is turned into a preview description, on which selection, drawing, cell
 * count and sliders then work. The viewport is shared state: mouse, zoom buttons and scrollbars
 * change it, and drawing and hit testing read it. The selection lives both here and in the tab's
 * edit data, and is dropped here when the two part. Slider edits go back into the sandbox content,
 * from which the next frame is built.
 */
#include "CreaturePreviewWidget.h"

#include <algorithm>

#include "Base/KivoException.h"
#include "Base/StringHelper.h"
#include "Data/DescriptionServices/GenomeDescEditService.h"
#include "Data/DescriptionServices/PhenotypeService.h"
#include "Gui/Widgets/KivoGui.h"

#include "GenomeViewIcons.h"
#include "PreviewDescConversion.h"
#include "ViewScale.h"

namespace
{
    float const WheelZoomFactor = 1.2247449f;  // sqrt(1.5): two wheel steps make one zoom button step
    float const ButtonZoomFactor = 1.5f;
    int const VoidCellType = 13;

    std::string getSignalSliderLabel(int index)
    {
        return "Signal " + std::to_string(index);
    }

    std::string getMemorySliderLabel(int index)
    {
        return "Mem " + std::to_string(index);
    }

    // Replaces both vectors of the first cell with this id, so callers pass complete lists. If no
    // object has the id, or it is not a cell, the content stays as it is.
    void setNeuralActivityOfCell(ContentDesc& content, uint64_t cellId, std::vector<float> const& signals, std::vector<float> const& memory)
    {
        for (auto& object : content._objects) {
            if (object._id == cellId && std::holds_alternative<CellDesc>(object._type)) {
                auto& activity = object.getCellRef()._neuralActivity;
                activity.setSignals(signals);
                activity.setMemory(memory);
                return;
            }
        }
    }
}

std::shared_ptr<_CreaturePreviewWidget>
_CreaturePreviewWidget::create(GenomeTabEditData const& tabEditData, std::vector<int> const& geneIndices, PreviewGenome const& previewGenome)
{
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<_CreaturePreviewWidget>(new _CreaturePreviewWidget(tabEditData, geneIndices, previewGenome));
}

_CreaturePreviewWidget::_CreaturePreviewWidget(GenomeTabEditData const& tabEditData, std::vector<int> const& geneIndices, PreviewGenome const& previewGenome)
    : _scrollbars(std::make_shared<_SimulationScrollbars>(false))
    , _descView(_PreviewDescView::create())
    , _tabEditData(tabEditData)
    , _geneIndices(geneIndices)
    , _previewGenome(previewGenome)
{
    _viewport.setCenter({0, 0});
    _viewport.setZoom(20.0f);
}

void _CreaturePreviewWidget::updatePreviewDesc(ContentDesc const& content, GenomeDesc const& genome)
{
    // A copy, because removing the seed changes the content and the sandbox must keep its own.
    auto phenotypeContent = content;
    GenomeDescEditService::get().removeSeedFromPhenotype(phenotypeContent);
    auto phenotype = PhenotypeService::get().calcPhenotype(genome, _previewGenome._startGene, phenotypeContent, _orientation);
    _previewDesc = convertToPreviewDesc(phenotype);
    // The rotation found now is the input of the next call, which links the orientation from frame
    // to frame. After resetOrientation the next call starts without one.
    _orientation = phenotype._rotation;
}

void _CreaturePreviewWidget::process(bool& changed, ContentDesc& content, GenomeDesc const& genome, float height)
{
    // Comes first, because the steps below look up cells in _previewDesc.
    updatePreviewDesc(content, genome);

    ImGui::PushStyleColor(ImGuiCol_ChildBg, GuiStyleService::get().colors().previewBackgroundColor.Value);
    if (ImGui::BeginChild("CellGraphWidget", {0, height}, false, ImGuiWindowFlags_NoScrollbar)) {
        // Position and size must be set before the mouse is handled, as the mapping between view
        // and world depends on them.
        _viewport.setViewPos(ImGui::GetWindowPos());
        _viewport.setViewSize(ImGui::GetWindowSize());
        processMouseNavigation();
        // Runs after navigation, so that clicks are tested against the moved view, and before
        // drawing, so that a new selection shows in the same frame.
        processCellSelection();

        PreviewDescViewParameters parameters{
            .lineWidth = 1.0f,
            .cellSize = 1.0f,
            .showFront = true,
            .showNumbers = true,
            .labelMode = _tabEditData->showNodeIndex ? 1 : 2,
            .selectedGene = _tabEditData->selectedGeneIndex,
            .selectedNode = _tabEditData->getSelectedNodeIndex(),
            .selectedCellId = _selectedCellId};
        _descView->draw(ImGui::GetWindowDrawList(), _previewDesc, _viewport, parameters);

        // The overlays come after the graph and so lie on top of it. Zoom buttons and scrollbars
        // change the viewport when the graph is already drawn, so their effect appears in the next
        // frame.
        processHeader();
        processNeuralActivityEditor(changed, content);
        processZoomButtons();
        processScrollbars();
    }
    // ImGui requires EndChild even when BeginChild returned false, so it stands outside the
    // condition.
    ImGui::EndChild();
    ImGui::PopStyleColor();
}

void _CreaturePreviewWidget::processMouseNavigation()
{
    // Dear ImGui 1.86 lets no window own the mouse wheel: the wheel goes to the innermost hovered window that
    // can scroll. One pixel of scroll range, pinned at 0, keeps it here instead of scrolling the sandboxes.
    ImGui::SetCursorPos({0, ImGui::GetWindowHeight()});
    ImGui::Dummy({0, 1});
    ImGui::SetScrollY(0);

    auto const& io = ImGui::GetIO();
    if (ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem)) {
        auto mouse = io.MousePos;
        auto const& viewPos = _viewport.getViewPos();
        auto const& viewSize = _viewport.getViewSize();
        // Returns the view centre that puts the given world position under the mouse. With a view
        // 400 wide starting at 0, the mouse at 300 and zoom 20, the offset is (300 - 200) / 20 =
        // 5, so world x 7 needs centre x 2. The zoom is read at call time, which the wheel code
        // relies on.
        auto centerFor = [&](ImVec2 const& worldPosition) {
            auto zoom = _viewport.getZoom();
            return ImVec2{worldPosition.x - (mouse.x - viewPos.x - viewSize.x / 2) / zoom, worldPosition.y - (mouse.y - viewPos.y - viewSize.y / 2) / zoom};
        };
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Middle)) {
            // The grabbed world point is taken once per drag. Each later frame places that same
            // point under the mouse, so rounding does not add up while dragging.
            _dragAnchor = _viewport.mapViewToWorldPosition(mouse);
        }
        if (ImGui::IsMouseDown(ImGuiMouseButton_Middle) && _dragAnchor) {
            _viewport.setCenter(centerFor(*_dragAnchor));
        }
        if (io.MouseWheel != 0) {
            // Must be taken before the zoom changes. centerFor then uses the new zoom, and the
            // point under the mouse stays in place.
            auto mouseWorldPosition = _viewport.mapViewToWorldPosition(mouse);
            _viewport.setZoom(io.MouseWheel > 0 ? _viewport.getZoom() * WheelZoomFactor : _viewport.getZoom() / WheelZoomFactor);
            _viewport.setCenter(centerFor(mouseWorldPosition));
        }
    }
    // Outside the hover test, so that a drag also ends when the button is released beyond the
    // window.
    if (ImGui::IsMouseReleased(ImGuiMouseButton_Middle)) {
        _dragAnchor.reset();
    }
}

// Clears the widget's own selection and leaves the gene and node selected in the tab alone.
void _CreaturePreviewWidget::dropSelection()
{
    _selectedCellId.reset();
    _selectedNodeIndex.reset();
}

void _CreaturePreviewWidget::processCellSelection()
{
    // Edge length of the square around a cell's centre that accepts a click; it grows with the
    // zoom.
    auto cellSize = scaled(_viewport.getZoom());
    auto clicked = ImGui::IsMouseClicked(ImGuiMouseButton_Left) && ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
    auto const& cells = _previewDesc.cells;

    auto selectedCellExists = _selectedCellId && std::any_of(cells.begin(), cells.end(), [&](auto const& cell) { return cell.id == *_selectedCellId; });
    // The cell may have vanished from the sandbox since the last frame, or another node may have
    // been selected elsewhere in the tab. processNeuralActivitySliders relies on a selected id
    // being present in _previewDesc.
    if (cells.empty() || !selectedCellExists || _selectedNodeIndex != _tabEditData->getSelectedNodeIndex()) {
        dropSelection();
    }
    if (!clicked || cells.empty()) {
        return;
    }
    auto mouse = ImGui::GetIO().MousePos;
    auto const& genes = _tabEditData->genome._genes;
    // The loop goes on after a hit, so among overlapping cells the last one in the list decides. A
    // click that hits no cell keeps the selection.
    for (auto const& cell : cells) {
        auto position = _viewport.mapWorldToViewPosition({cell.pos.x, cell.pos.y});
        if (mouse.x < position.x - cellSize / 2 || mouse.x > position.x + cellSize / 2 || mouse.y < position.y - cellSize / 2
            || mouse.y > position.y + cellSize / 2) {
            continue;
        }
        // The genome in the tab may not contain the gene or node a cell refers to. Such a cell
        // cannot be selected, and clicking it clears the selection.
        auto valid = cell.geneIndex >= 0 && cell.nodeIndex >= 0 && cell.geneIndex < static_cast<int>(genes.size())
            && cell.nodeIndex < static_cast<int>(genes[cell.geneIndex]._nodes.size());
        if (valid) {
            // Widget and tab get the same node index, because the comparison at the top of this
            // method drops the selection as soon as they differ.
            _selectedNodeIndex = cell.nodeIndex;
            _selectedCellId = cell.id;
            _tabEditData->selectedGeneIndex = cell.geneIndex;
            _tabEditData->setSelectedNodeIndex(cell.nodeIndex);
        } else {
            dropSelection();
        }
    }
}

void _CreaturePreviewWidget::processHeader()
{
    auto const& style = ImGui::GetStyle();
    ImGui::SetCursorPos({scaled(7.0f), style.FramePadding.y + style.ItemSpacing.y + scaled(7.0f)});
    // Cells of VoidCellType are left out of the count, so the number can be smaller than the size
    // of the list.
    auto numCells = std::count_if(_previewDesc.cells.begin(), _previewDesc.cells.end(), [](auto const& cell) { return cell.cellType != VoidCellType; });
    auto text = std::string(_previewGenome._startGene == 0 ? "Primary" : "Secondary") + ": " + std::to_string(numCells) + " cells";
    if (_previewGenome._trimmed) {
        text += " (trimmed)";
    }
    text += ", gene indices: " + StringHelper::joinIntegers(_geneIndices);
    KivoGui::Text(text);
}

void _CreaturePreviewWidget::processNeuralActivityEditor(bool& changed, ContentDesc& content)
{
    auto regionSize = ImGui::GetWindowSize();
    // In a small region the panel would cover the graph, so it is left out there even when it is
    // switched on.
    if (regionSize.x < scaled(480.0f) || regionSize.y < scaled(250.0f) || !_tabEditData->showNeuralActivityEditor) {
        return;
    }
    auto& styleService = GuiStyleService::get();
    // CalcTextSize measures in screen pixels, whereas this width is passed through scaled() later;
    // scaleInverse keeps the scale from being applied twice. One label of each kind stands for the
    // widest.
    auto labelWidth = styleService.scaleInverse(
                          std::max(ImGui::CalcTextSize(getSignalSliderLabel(7).c_str()).x, ImGui::CalcTextSize(getMemorySliderLabel(3).c_str()).x))
        + 15;
    auto showSliders = _tabEditData->detailSimulation && _selectedCellId.has_value();
    // Three slider columns with some room around them, or a small box for a one-line message. A
    // label width of 60 gives (60 + 55) * 3 + 30 = 375 before scaling.
    ImVec2 editorSize = showSliders ? ImVec2{scaled((labelWidth + 55) * 3 + 30), scaled(149.0f)} : ImVec2{scaled(250.0f), scaled(67.0f)};

    auto const& style = ImGui::GetStyle();
    // Cursor positions count from the start of the scrolled content, so adding the scroll offset
    // holds the panel at the top right of the visible region.
    ImGui::SetCursorPos({ImGui::GetScrollX() + regionSize.x - editorSize.x - scaled(30.0f), ImGui::GetScrollY() + scaled(7.0f)});
    // The frame look of a child region: frame colour, rounding, border and padding.
    ImGui::PushStyleColor(ImGuiCol_ChildBg, styleService.colors().panelBackgroundColor.Value);
    ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, style.FrameRounding);
    ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, style.FrameBorderSize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, style.FramePadding);
    // A child window without a border ignores the window padding unless this flag is set.
    if (ImGui::BeginChild("signalEditor", editorSize, style.FrameBorderSize > 0, ImGuiWindowFlags_AlwaysUseWindowPadding)) {
        KivoGui::Group({.text = "Neural activity editor"});
        processHideEditorButton();
        if (showSliders) {
            processNeuralActivitySliders(changed, content, labelWidth);
        } else {
            ImGui::SetCursorPosX(ImGui::GetCursorPosX() + scaled(8.0f));
            KivoGui::Text(_tabEditData->detailSimulation ? "No cell selected" : "Detailed simulation mode disabled");
        }
    }
    ImGui::EndChild();
    // The count must match the three style variables pushed above.
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor();
}

void _CreaturePreviewWidget::processHideEditorButton()
{
    auto const& style = ImGui::GetStyle();
    // The button is placed out of the normal flow. Restoring the cursor at the end lets the
    // panel's content continue as if the button were not there.
    auto savedCursor = ImGui::GetCursorPos();
    auto start = ImGui::GetCursorStartPos();
    auto crossWidth = ImGui::CalcTextSize(GenomeViewIcons::Close).x;
    // Right-aligned: the button is as wide as its text plus frame padding on both sides, and
    // start.x leaves the same margin on the right as on the left.
    ImGui::SetCursorPos({ImGui::GetWindowWidth() - start.x - (2 * style.FramePadding.x + crossWidth), start.y + style.ItemSpacing.y - style.FramePadding.y});
    if (KivoGui::ActionButton({.text = GenomeViewIcons::Close, .tooltip = "Hide the neural activity editor"})) {
        _tabEditData->showNeuralActivityEditor = false;
    }
    ImGui::SetCursorPos(savedCursor);
}

void _CreaturePreviewWidget::processNeuralActivitySliders(bool& changed, ContentDesc& content, float labelWidth)
{
    auto selectedCell = std::find_if(_previewDesc.cells.begin(), _previewDesc.cells.end(), [&](auto const& cell) { return cell.id == *_selectedCellId; });
    // Holds because processCellSelection has already dropped an id without a cell in this frame,
    // and _previewDesc has not changed since.
    CHECK(selectedCell != _previewDesc.cells.end());

    struct SliderEntry
    {
        std::string label;
        float value = 0;
    };
    // Signals first, then memory. The grid and the split back into two vectors below depend on
    // this order. Values the cell does not have start at 0.
    std::vector<SliderEntry> entries;
    for (int k = 0; k < STANDARD_NEURONS_PER_CELL; ++k) {
        entries.push_back({getSignalSliderLabel(k), k < static_cast<int>(selectedCell->signals.size()) ? selectedCell->signals[k] : 0.0f});
    }
    for (int k = 0; k < MEMORY_NEURONS_PER_CELL; ++k) {
        entries.push_back({getMemorySliderLabel(k), k < static_cast<int>(selectedCell->memory.size()) ? selectedCell->memory[k] : 0.0f});
    }

    ImGui::PushStyleVar(ImGuiStyleVar_GrabMinSize, scaled(8.0f));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    for (int column = 0; column < 3; ++column) {
        // The three child windows share an empty name, so the column number is what gives them
        // different ids.
        ImGui::PushID(column);
        if (ImGui::BeginChild("", {scaled(labelWidth + 50), 0})) {
            for (int row = 0; row < 4; ++row) {
                // Entries run down the columns: column 2, row 1 is entry 9. The grid reads 12
                // entries, so the two neuron counts must add up to at least 12.
                auto& entry = entries[column * 4 + row];
                if (KivoGui::SliderFloat({.name = entry.label, .min = -2.0f, .max = 2.0f, .format = "%.3f", .textWidth = labelWidth}, &entry.value)) {
                    changed = true;
                }
            }
        }
        ImGui::EndChild();
        ImGui::PopID();
        if (column < 2) {
            ImGui::SameLine();
        }
    }
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();

    // Complete vectors are rebuilt, including the values that were not moved, because
    // setNeuralActivityOfCell replaces both lists as a whole.
    std::vector<float> signals;
    std::vector<float> memory;
    for (int k = 0; k < STANDARD_NEURONS_PER_CELL; ++k) {
        signals.emplace_back(entries[k].value);
    }
    for (int k = 0; k < MEMORY_NEURONS_PER_CELL; ++k) {
        memory.emplace_back(entries[STANDARD_NEURONS_PER_CELL + k].value);
    }
    if (changed) {
        setNeuralActivityOfCell(content, *_selectedCellId, signals, memory);
    }
}

void _CreaturePreviewWidget::processZoomButtons()
{
    // Offset by the scroll position, which pins the buttons to the lower left corner of the
    // visible region.
    ImGui::SetCursorPos({ImGui::GetScrollX() + scaled(10.0f), ImGui::GetScrollY() + ImGui::GetWindowHeight() - scaled(40.0f)});
    if (ImGui::BeginChild("##buttons", {scaled(110.0f), scaled(30.0f)})) {
        ImGui::PushID(1);
        if (KivoGui::ActionButton({.text = GenomeViewIcons::ZoomIn})) {
            // Unlike the wheel, the buttons leave the centre untouched, so the zoom is about the
            // middle of the view and not about the mouse.
            _viewport.setZoom(_viewport.getZoom() * ButtonZoomFactor);
        }
        ImGui::PopID();
        ImGui::SameLine();
        ImGui::PushID(2);
        if (KivoGui::ActionButton({.text = GenomeViewIcons::ZoomOut})) {
            _viewport.setZoom(_viewport.getZoom() / ButtonZoomFactor);
        }
        ImGui::PopID();
    }
    ImGui::EndChild();
}

void _CreaturePreviewWidget::processScrollbars()
{
    auto const& viewPos = _viewport.getViewPos();
    auto const& viewSize = _viewport.getViewSize();
    // The corners of the view in world coordinates tell the scrollbars which part of the world is
    // visible.
    auto visibleMin = _viewport.mapViewToWorldPosition(viewPos);
    auto visibleMax = _viewport.mapViewToWorldPosition({viewPos.x + viewSize.x, viewPos.y + viewSize.y});
    RealVector2D center{_viewport.getCenter().x, _viewport.getCenter().y};
    // The scrollbars cover a fixed world square from -100 to 100 on both axes. They work on the
    // local centre, which is then written back to the viewport; this is how moving a bar pans the
    // view.
    _scrollbars->process(center, {{-100, -100}, {100, 100}}, {visibleMin, visibleMax}, {viewPos, {viewPos.x + viewSize.x, viewPos.y + viewSize.y}});
    _viewport.setCenter({center.x, center.y});
}

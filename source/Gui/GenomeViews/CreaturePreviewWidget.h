#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <imgui.h>

#include "Data/Description/ContentDesc.h"
#include "Data/DescriptionServices/PreviewGenome.h"
#include "Gui/Preview/PreviewDescView.h"
#include "Gui/Widgets/PreviewViewport.h"
#include "Gui/Widgets/SimulationScrollbars.h"

#include "GenomeTabEditData.h"

// One sandbox of the sandbox preview: the creature grown there, drawn as a graph of cells that can be
// panned (middle button), zoomed (wheel, buttons) and clicked to select a cell with its gene and node, with
// a header line and, in the detailed simulation, an editor of the selected cell's signals and memory that
// writes into the sandbox. The drawing is recomputed every frame from the sandbox and the tab's genome.
class _CreaturePreviewWidget
{
public:
    static std::shared_ptr<_CreaturePreviewWidget>
    create(GenomeTabEditData const& tabEditData, std::vector<int> const& geneIndices, PreviewGenome const& previewGenome);

    // changed is shared by all sandboxes of a frame and set when the user edits neural activity in content.
    void process(bool& changed, ContentDesc& content, GenomeDesc const& genome, float height);
    void updatePreviewDesc(ContentDesc const& content, GenomeDesc const& genome);

    uint64_t getCreatureId() const { return _creatureId; }
    void setCreatureId(uint64_t value) { _creatureId = value; }
    void setGeneIndices(std::vector<int> const& value) { _geneIndices = value; }
    void setPreviewGenome(PreviewGenome const& value) { _previewGenome = value; }
    PreviewGenome const& getPreviewGenome() const { return _previewGenome; }
    PreviewDesc const& getPreviewDesc() const { return _previewDesc; }
    void resetOrientation() { _orientation.reset(); }

private:
    _CreaturePreviewWidget(GenomeTabEditData const& tabEditData, std::vector<int> const& geneIndices, PreviewGenome const& previewGenome);

    void processMouseNavigation();
    void processCellSelection();
    void dropSelection();
    void processHeader();
    void processNeuralActivityEditor(bool& changed, ContentDesc& content);
    void processHideEditorButton();
    void processNeuralActivitySliders(bool& changed, ContentDesc& content, float labelWidth);
    void processZoomButtons();
    void processScrollbars();

    SimulationScrollbars _scrollbars;
    PreviewDescView _descView;
    GenomeTabEditData _tabEditData;
    std::vector<int> _geneIndices;
    PreviewGenome _previewGenome;
    PreviewDesc _previewDesc;
    uint64_t _creatureId = 0;
    std::optional<float> _orientation;
    std::optional<uint64_t> _selectedCellId;
    PreviewViewport _viewport;
    std::optional<int> _selectedNodeIndex;
    std::optional<ImVec2> _dragAnchor;
};
using CreaturePreviewWidget = std::shared_ptr<_CreaturePreviewWidget>;

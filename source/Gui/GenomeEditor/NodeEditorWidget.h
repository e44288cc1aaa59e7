#pragma once

#include <memory>

#include "Base/Vector2D.h"
#include "Data/Parameters/ColorVector.h"
#include "Gui/GenomeViews/NeuralNetEditorWidget.h"

#include "GenomeTabLayoutData.h"
#include "Gui/GenomeViews/GenomeTabEditData.h"

// The inspector of a genome tab while a node is edited: angle, restart flag, colour, cell type and constructor
// of the selected node, the properties of its cell type and its neural network. In a homogeneous gene the cell
// type belongs to node 0. Edits go straight into the tab's genome.
class _NodeEditorWidget
{
public:
    static std::shared_ptr<_NodeEditorWidget> create(GenomeTabEditData const& editData, GenomeTabLayoutData const& layoutData);

    void process();

private:
    _NodeEditorWidget(GenomeTabEditData const& editData, GenomeTabLayoutData const& layoutData);

    void processNodeAttributes();
    void processBaseProperties(float textWidth);
    void processCellTypeChoice(float textWidth);
    void processConstructorChoice(float textWidth);
    void processConstructorProperties(float textWidth);
    void processNeuralNetwork();

    // The type-specific section, one function per cell type with properties.
    void processCellTypeProperties(float textWidth);
    void processDepot(DepotGenomeDesc& depot, float textWidth);
    void processSensor(SensorGenomeDesc& sensor, float textWidth);
    void processGenerator(GeneratorGenomeDesc& generator, float textWidth);
    void processAttacker(AttackerGenomeDesc& attacker, float textWidth);
    void processInjector(InjectorGenomeDesc& injector, float textWidth);
    void processMuscle(MuscleGenomeDesc& muscle, float textWidth);
    void processDefender(DefenderGenomeDesc& defender, float textWidth);
    void processReconnector(ReconnectorGenomeDesc& reconnector, float textWidth);
    void processDetonator(DetonatorGenomeDesc& detonator, float textWidth);
    void processDigestor(DigestorGenomeDesc& digestor, float textWidth);
    void processMemory(MemoryGenomeDesc& memory, float textWidth);
    void processMemorySignalBuffer(MemoryGenomeDesc& memory, float textWidth);
    void processMemoryChannelMask(MemoryGenomeDesc& memory, float textWidth);
    void processCommunicator(CommunicatorGenomeDesc& communicator, float textWidth);

    GeneDesc& getGene() const;
    NodeDesc& getSelectedNode() const;
    NodeDesc& getCellTypeNode() const;

    GenomeTabEditData _editData;
    GenomeTabLayoutData _layoutData;
    std::shared_ptr<_NeuralNetEditorWidget> _neuralNetEditorWidget;
    ColorVector<FloatColorRGB> _colors;  // fetched once per frame
};

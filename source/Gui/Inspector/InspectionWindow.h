#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Base/Vector2D.h"
#include "Data/DescriptionServices/EntityDesc.h"
#include "Data/Parameters/ColorVector.h"
#include "Data/Parameters/SimulationParameters.h"
#include "Gui/GenomeViews/NeuralNetEditorWidget.h"
#include "Gui/Widgets/HelpTextId.h"

// One floating window that shows an inspected entity of the running simulation and lets the user change it.
// Every frame it edits a copy of the entity that the editor state holds; a changed copy is written to the
// simulation after the window has ended, so that an engine error never leaves a half-drawn window behind.
// Main thread only.
class _InspectionWindow
{
public:
    _InspectionWindow(uint64_t entityId, RealVector2D const& initialPos, bool creatureWindow);

    void process();

    bool isClosed() const { return !_on; }
    RealVector2D getInitialPos() const { return _initialPos; }
    uint64_t getEntityId() const { return _entityId; }
    // The Dear ImGui name of the window of an entity, whatever title it shows.
    static std::string getWindowName(uint64_t entityId);

private:
    // Frame
    RealVector2D calcWindowSize(EntityDesc const& entity) const;
    std::string processTitle(EntityDesc const& entity) const;
    void processContent(EntityDesc& entity);
    void processCreatureWindow(ObjectEntityDesc& entity);
    void processObjectWindow(ObjectEntityDesc& entity);
    void processSpawningPointWindow(SpawningPointDesc& spawningPoint);
    void processEnergyParticleWindow(EnergyDesc& energy);
    void drawMarker(RealVector2D const& windowPos, EntityDesc const& entity) const;
    void writePendingChange();

    // Objects and creatures
    void processObjectProperties(ObjectEntityDesc& entity);
    void processObjectType(ObjectEntityDesc& entity);
    void processConnections(ObjectDesc& object);
    void processSolid(ObjectEntityDesc& entity);
    void processFluid(ObjectEntityDesc& entity);
    void processFreeCell(ObjectEntityDesc& entity);
    void processCreature(ObjectEntityDesc& entity);
    void processCreatureProperties(ObjectEntityDesc& entity);

    // Cells
    void processCell(ObjectEntityDesc& entity, std::optional<GenomeDesc> const& genome);
    void processCellProperties(CellDesc& cell);
    void processCellTypeNode(CellDesc& cell, std::optional<GenomeDesc> const& genome);
    void processSensor(SensorDesc& sensor);
    void processGenerator(GeneratorDesc& generator);
    void processMemory(MemoryDesc& memory);
    void processCommunicator(CommunicatorDesc& communicator);
    void processDepot(DepotDesc& depot);
    void processAttacker(AttackerDesc& attacker);
    void processInjector(InjectorDesc& injector, std::optional<GenomeDesc> const& genome);
    void processMuscle(MuscleDesc& muscle);
    void processDefender(DefenderDesc& defender);
    void processReconnector(ReconnectorDesc& reconnector);
    void processDetonator(DetonatorDesc& detonator);
    void processDigestor(DigestorDesc& digestor);
    void processConstructorPart(ConstructorDesc& constructor, std::optional<GenomeDesc> const& genome);
    void processSignals(CellDesc& cell);
    void processNeuralNetwork(ObjectDesc& object);

    // Spawning points
    void processSpawningPointAppearance(SpawningPointDesc& spawningPoint);
    void processSpawningPointProperties(SpawningPointDesc& spawningPoint);
    void processSpawningPointGenomes(SpawningPointDesc& spawningPoint);

    // Shared rows
    void processGeneIndex(std::optional<GenomeDesc> const& genome, int32_t& geneIndex, HelpTextId helpTextId);
    void processReadOnlyId(std::string const& label, uint64_t id, HelpTextId helpTextId);
    void processVelocity(RealVector2D& velocity, HelpTextId helpTextId);
    void processReadOnlyText(std::string const& label, std::string const& text, HelpTextId helpTextId);
    void processColorMask(std::string const& label, int32_t& mask, HelpTextId helpTextId);
    void processLineageRestriction(std::string const& label, int32_t& restriction, HelpTextId helpTextId);
    void applyPendingSignalEntries(ObjectDesc& object);

    RealVector2D _initialPos;
    bool _on = true;
    uint64_t _entityId = 0;
    bool _isCreatureWindow = false;
    bool _firstFrame = true;
    std::optional<std::vector<SignalEntryDesc>> _pendingSignalEntries;
    std::shared_ptr<_NeuralNetEditorWidget> _neuralNetEditorWidget;

    // Read once per frame from the simulation parameters.
    ColorVector<FloatColorRGB> _colors;
    bool _borderlessRendering = false;
    // The changed entity of this frame, written after the window has ended.
    std::optional<EntityDesc> _pendingChange;
};
using InspectionWindow = std::shared_ptr<_InspectionWindow>;

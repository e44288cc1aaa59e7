/*
 * Turns the current selection into windows or genome tabs, one method per kind of entity. Objects,
 * spawning points and creatures go through openInspectionWindows, which enforces the limit and
 * reports a refusal by returning false. Genomes have no inspection window, so their method checks
 * the same limit itself before it opens the first tab.
 */
#include <map>
#include <unordered_set>

#include "Data/DescriptionServices/DescEditService.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Areas/GenomeEditorArea.h"
#include "Gui/Core/NotificationOverlay.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "InspectedGenomes.h"
#include "InspectionController.h"

namespace
{
    void showLimitMessage(std::string const& kind)
    {
        GenericMessageDialog::get().information(
            "Inspection not possible",
            "Too many " + kind + " are selected for inspection. A maximum of " + std::to_string(InspectionController::MaxInspectedEntities) + " " + kind
                + " are allowed.");
    }

    // The entity of the head cell built first (lowest branch, then lowest concatenation) of each creature.
    std::vector<EntityDesc> chooseHeadCells(std::vector<EntityDesc> const& entities, std::unordered_set<uint64_t> const& creatureIds)
    {
        // Ordered by creature id, which also gives the order in which the windows are opened.
        std::map<uint64_t, ObjectEntityDesc> headCellByCreature;
        for (auto const& entity : entities) {
            auto const* objectEntity = std::get_if<ObjectEntityDesc>(&entity);
            if (!objectEntity || !objectEntity->_creature || objectEntity->_object.getObjectType() != ObjectType_Cell) {
                continue;
            }
            auto const& cell = objectEntity->_object.getCellRef();
            // Entities of creatures outside the given set are skipped. A creature without a head
            // cell among the entities gets no window.
            if (!cell._headCell || !creatureIds.contains(objectEntity->_creature->_id)) {
                continue;
            }
            auto [iter, inserted] = headCellByCreature.try_emplace(objectEntity->_creature->_id, *objectEntity);
            auto const& storedCell = iter->second._object.getCellRef();
            // Compares the pair of branch and concatenation index: a stored cell at (1, 0) gives
            // way to (0, 4), and that one to (0, 2). A cell that was just inserted is compared
            // with itself and stays.
            auto isBuiltEarlier = cell._branchIndex < storedCell._branchIndex
                || (cell._branchIndex == storedCell._branchIndex && cell._concatenationIndex < storedCell._concatenationIndex);
            if (!inserted && isBuiltEarlier) {
                iter->second = *objectEntity;
            }
        }
        std::vector<EntityDesc> result;
        for (auto const& [creatureId, entity] : headCellByCreature) {
            result.emplace_back(entity);
        }
        return result;
    }
}

void InspectionController::inspectSelectedObjects()
{
    auto content = SimulationFacade::get()->getSelectedSimulationData(false);
    // Spawning points have their own command and must neither open windows here nor count towards
    // the limit.
    content._spawningPoints.clear();
    if (!openInspectionWindows(DescEditService::get().toEntities(content), false)) {
        showLimitMessage("objects");
    }
}

void InspectionController::inspectSelectedSpawningPoints()
{
    auto content = SimulationFacade::get()->getSelectedSimulationData(false);
    std::vector<EntityDesc> entities(content._spawningPoints.begin(), content._spawningPoints.end());
    if (!openInspectionWindows(entities, false)) {
        showLimitMessage("spawning points");
    }
}

void InspectionController::inspectSelectedCreatures()
{
    auto simulationFacade = SimulationFacade::get();
    std::unordered_set<uint64_t> creatureIds;
    // This first query only tells which creatures are selected. The second one below is made with
    // the other flag value, and chooseHeadCells cuts its result back to these ids.
    for (auto const& object : simulationFacade->getSelectedSimulationData(false)._objects) {
        if (object.getObjectType() == ObjectType_Cell) {
            creatureIds.insert(object.getCellRef()._creatureId);
        }
    }
    // Returns before the second query when no cell is selected.
    if (creatureIds.empty()) {
        return;
    }
    auto entities = DescEditService::get().toEntities(simulationFacade->getSelectedSimulationData(true));
    if (!openInspectionWindows(chooseHeadCells(entities, creatureIds), true)) {
        showLimitMessage("creatures");
    }
}

void InspectionController::inspectSelectedGenomes()
{
    auto genomes = collectInspectedGenomes(SimulationFacade::get()->getSelectedSimulationData(false));
    // Counted after merging, so 30 equal genomes count as one. Nothing is opened when there are
    // too many.
    if (std::ssize(genomes) > MaxInspectedEntities) {
        showLimitMessage("genomes");
        return;
    }
    for (auto const& [genome, lineageId] : genomes) {
        GenomeEditorArea::get().openGenomeTab(genome, lineageId);
    }
    // Any number but 1 takes the plural, so an empty result reads "0 genomes inspected".
    NotificationOverlay::get().showMessage(std::to_string(genomes.size()) + (genomes.size() == 1 ? " genome" : " genomes") + " inspected", false);
}

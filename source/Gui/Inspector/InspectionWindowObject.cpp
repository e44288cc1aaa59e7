/*
 * Draws the inspection window sections for an object, its type-specific data and the creature it
 * belongs to. Edits go straight into the entity description passed in, whereas connections and
 * genome data are for display. The object section can swap the object's type, so a caller has to
 * choose among the solid, fluid and free cell sections by the current type. BeginTreeNode is
 * paired with EndTreeNode here even when it returns false.
 */
#include <cstdio>

#include "Data/Description/DisplayNames.h"
#include "Data/Description/ValueBounds.h"
#include "Gui/Areas/GenomeEditorArea.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Widgets/HelpTextTable.h"
#include "Gui/Widgets/KivoGui.h"
#include "InspectionRows.h"
#include "InspectionWindow.h"

using InspectionRows::TextWidth;

namespace
{
    std::string formatMutations(float value)
    {
        // The longest float printed with %f has 39 digits before the point, 6 after it, the point
        // and a sign, so 47 characters plus the terminator fit into the buffer.
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "%f", value);
        return buffer;
    }

    std::string yesNo(bool value)
    {
        return value ? "Yes" : "No";
    }

    // Gives the new type its starting data: 100 energy for solid, fluid and free cell, and a
    // default CellDesc for a cell, which is reached through the default branch like any value not
    // listed.
    ObjectTypeDesc createObjectType(int objectType)
    {
        switch (objectType) {
        case ObjectType_Solid:
            return SolidDesc{._energy = 100.0f};
        case ObjectType_Fluid:
            return FluidDesc{._energy = 100.0f, ._glow = 0};
        case ObjectType_FreeCell:
            return FreeCellDesc{._energy = 100.0f, ._age = 0};
        default:
            return CellDesc();
        }
    }
}

void _InspectionWindow::processObjectProperties(ObjectEntityDesc& entity)
{
    auto& object = entity._object;
    if (KivoGui::BeginTreeNode({.text = "Object", .rank = 2})) {
        // Dear ImGui hides the text after ## but keeps it in the id, which sets this node apart
        // from the Properties nodes of the other sections.
        if (KivoGui::BeginTreeNode({.text = "Properties##Object", .rank = 1})) {
            processReadOnlyId("Object id", object._id, HelpTextId::ObjectId);
            if (object.getObjectType() == ObjectType_Cell) {
                auto const& constructor = object.getCellRef()._constructor;
                // Both the constructor and the id inside it may be absent, so the row appears for
                // a cell only when both are set.
                if (constructor && constructor->_spawningPointId) {
                    processReadOnlyId("Spawning point id", *constructor->_spawningPointId, HelpTextId::SpawningPointSeed);
                }
            }
            KivoGui::InputFloat2(
                {.name = "Position", .format = "%.2f", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::ObjectPosition)},
                object._pos.x,
                object._pos.y);
            processVelocity(object._vel, HelpTextId::ObjectVelocity);
            KivoGui::InputFloat(
                {.name = "Stiffness", .step = 0.05f, .format = "%.2f", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::ObjectStiffness)},
                object._stiffness);
            KivoGui::ComboColor(
                {.name = "Customization color", .textWidth = TextWidth, .colors = _colors, .tooltip = getTooltipText(HelpTextId::ObjectCustomizationColor)},
                object._color);
            KivoGui::Checkbox({.name = "Static", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::ObjectStatic)}, &object._isStatic);
            KivoGui::Checkbox({.name = "Sticky", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::ObjectSticky)}, &object._sticky);
            // Comes last in the node because it may replace the type data; a reference into the
            // old data, such as constructor above, must not be used after it.
            processObjectType(entity);
        }
        KivoGui::EndTreeNode();
        processConnections(object);
    }
    KivoGui::EndTreeNode();
}

void _InspectionWindow::processObjectType(ObjectEntityDesc& entity)
{
    // The combo works on a copy, so the object keeps its type until the choice has passed the
    // creature check.
    auto objectType = entity._object.getObjectType();
    if (!InspectionRows::pickOtherItem(
            {.name = "Object type",
             .textWidth = TextWidth,
             .values = InspectionRows::toItems(ObjectTypeNames),
             .tooltip = getTooltipText(HelpTextId::ObjectType)},
            objectType)) {
        return;
    }
    // The engine keeps a cell only together with its creature.
    if (objectType == ObjectType_Cell && !entity._creature) {
        // Returning here drops the copy, so the object is unchanged and the row starts from its
        // real type again on the next call.
        GenericMessageDialog::get().information("Object type", "Only an object that belongs to a creature can be a cell.");
        return;
    }
    // Replaces the type-specific data as a whole: a cell turned into a solid loses its cell data
    // and starts with 100 energy, while position, velocity and connections, held outside _type,
    // stay.
    entity._object._type = createObjectType(objectType);
}

void _InspectionWindow::processConnections(ObjectDesc& object)
{
    if (object._connections.empty()) {
        return;
    }
    if (KivoGui::BeginTreeNode({.text = "Connections", .rank = 1})) {
        for (size_t index = 0; index < object._connections.size(); ++index) {
            auto& connection = object._connections.at(index);
            // The number counts from 1, so index 0 reads Connection #1, and it also gives the
            // nodes of the loop different labels.
            if (KivoGui::BeginTreeNode({.text = "Connection #" + std::to_string(index + 1), .rank = 0})) {
                processReadOnlyId("Connected id", connection._objectId, HelpTextId::ConnectionObjectId);
                // InputFloat takes a variable it can write to; the copy together with disabled
                // keeps the stored distance unchanged.
                auto distance = connection._distance;
                KivoGui::InputFloat(
                    {.name = "Distance",
                     .step = 1.0f,
                     .format = "%.2f",
                     .textWidth = TextWidth,
                     .tooltip = getTooltipText(HelpTextId::ConnectionReferenceDistance),
                     .disabled = true},
                    distance);
                auto angle = connection._angleFromPrevious;
                KivoGui::InputFloat(
                    {.name = "Ref angle",
                     .step = 1.0f,
                     .format = "%.2f",
                     .textWidth = TextWidth,
                     .tooltip = getTooltipText(HelpTextId::ConnectionReferenceAngle),
                     .disabled = true},
                    angle);
            }
            KivoGui::EndTreeNode();
        }
    }
    KivoGui::EndTreeNode();
}

// The object must hold solid data when the nodes are open, since getSolidRef is called only then.
void _InspectionWindow::processSolid(ObjectEntityDesc& entity)
{
    if (KivoGui::BeginTreeNode({.text = "Solid", .rank = 2, .defaultOpen = false})) {
        if (KivoGui::BeginTreeNode({.text = "Properties##Solid", .rank = 1})) {
            KivoGui::InputFloat(
                {.name = "Energy",
                 .step = 1.0f,
                 .format = "%.2f",
                 .textWidth = TextWidth,
                 .tooltip = getTooltipText(HelpTextId::SolidEnergy),
                 .range = ValueBounds::Energy},
                entity._object.getSolidRef()._energy);
        }
        KivoGui::EndTreeNode();
    }
    KivoGui::EndTreeNode();
}

void _InspectionWindow::processFluid(ObjectEntityDesc& entity)
{
    // Taken before the nodes are drawn, so the object has to be a fluid even while the section is
    // collapsed.
    auto& fluid = entity._object.getFluidRef();
    if (KivoGui::BeginTreeNode({.text = "Fluid", .rank = 2, .defaultOpen = false})) {
        if (KivoGui::BeginTreeNode({.text = "Properties##Fluid", .rank = 1})) {
            KivoGui::InputFloat(
                {.name = "Energy",
                 .step = 1.0f,
                 .format = "%.2f",
                 .textWidth = TextWidth,
                 .tooltip = getTooltipText(HelpTextId::FluidEnergy),
                 .range = ValueBounds::Energy},
                fluid._energy);
            KivoGui::SliderFloat(
                {.name = "Glow", .min = 0.0f, .max = 1.0f, .format = "%.2f", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::FluidGlow)},
                &fluid._glow);
        }
        KivoGui::EndTreeNode();
    }
    KivoGui::EndTreeNode();
}

void _InspectionWindow::processFreeCell(ObjectEntityDesc& entity)
{
    // The same precondition as in processFluid holds here for a free cell.
    auto& freeCell = entity._object.getFreeCellRef();
    if (KivoGui::BeginTreeNode({.text = "Free cell", .rank = 2, .defaultOpen = false})) {
        if (KivoGui::BeginTreeNode({.text = "Properties##Free cell", .rank = 1})) {
            KivoGui::InputFloat(
                {.name = "Energy",
                 .step = 1.0f,
                 .format = "%.2f",
                 .textWidth = TextWidth,
                 .tooltip = getTooltipText(HelpTextId::FreeCellEnergy),
                 .range = ValueBounds::Energy},
                freeCell._energy);
            KivoGui::InputInt({.name = "Age", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::FreeCellAge)}, freeCell._age);
        }
        KivoGui::EndTreeNode();
    }
    KivoGui::EndTreeNode();
}

// entity._creature is dereferenced as soon as both nodes are open, so this may be called only for
// an entity that has a creature.
void _InspectionWindow::processCreature(ObjectEntityDesc& entity)
{
    if (KivoGui::BeginTreeNode({.text = "Creature", .rank = 2, .defaultOpen = false})) {
        if (KivoGui::BeginTreeNode({.text = "Properties##Creature", .rank = 1})) {
            processCreatureProperties(entity);
        }
        KivoGui::EndTreeNode();
    }
    KivoGui::EndTreeNode();
}

void _InspectionWindow::processCreatureProperties(ObjectEntityDesc& entity)
{
    auto& creature = *entity._creature;
    processReadOnlyId("Creature id", creature._id, HelpTextId::CreatureId);
    processReadOnlyText("Generation", std::to_string(creature._generation), HelpTextId::CreatureGeneration);
    processReadOnlyText("Num cells", std::to_string(creature._numCells), HelpTextId::CreatureCellCount);
    KivoGui::InputInt({.name = "Lineage id", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::CreatureLineageId)}, creature._lineageId);
    processReadOnlyText("Mutations (in lineage)", formatMutations(creature._accumulatedMutationsInLineage), HelpTextId::CreatureMutationsInLineage);
    processReadOnlyText("Mutations (total)", formatMutations(creature._accumulatedMutations), HelpTextId::CreatureMutationsInAncestry);
    // A creature can come without its genome; the rows above still appear, and the genome rows and
    // edit button are left out.
    if (!entity._genome) {
        return;
    }
    auto const& genome = *entity._genome;
    processReadOnlyText("Genome name", genome._name, HelpTextId::CreatureGenomeName);
    processReadOnlyText("Resistance to injection", yesNo(genome._resistanceToInjection), HelpTextId::CreatureInjectionProtection);
    processReadOnlyText("Apply meta-mutations", yesNo(genome._applyMetaMutations), HelpTextId::CreatureMutationOfMutationRates);
    if (KivoGui::ParameterButton(
            {.buttonText = "Edit", .name = "Edit genome", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::CreatureOpenGenome)})) {
        // Passes the lineage id as it stands after the input row above, so a value edited in the
        // same call goes along with the genome.
        GenomeEditorArea::get().openGenomeTab(genome, creature._lineageId);
    }
}

/*
 * Holds row helpers for the inspection window's sections, which share a text width and tooltip
 * lookup, and the step that moves pending signal entries into a memory cell. The read-only rows
 * end up in processReadOnlyText; the others write to the references passed in.
 */
#include "Data/Description/ValueBounds.h"
#include "Gui/Widgets/HelpTextTable.h"
#include "Gui/Widgets/KivoGui.h"
#include "InspectionRows.h"
#include "InspectionWindow.h"

using InspectionRows::TextWidth;

void _InspectionWindow::processGeneIndex(std::optional<GenomeDesc> const& genome, int32_t& geneIndex, HelpTextId helpTextId)
{
    if (!genome) {
        KivoGui::InputInt({.name = "Gene index", .textWidth = TextWidth, .tooltip = getTooltipText(helpTextId)}, geneIndex);
        return;
    }
    std::vector<std::string> items;
    for (size_t index = 0; index < genome->_genes.size(); ++index) {
        // An item's position equals its gene index, so the combo's result can be stored directly;
        // the first item reads like 0: name (root).
        items.emplace_back(std::to_string(index) + ": " + genome->_genes.at(index)._name + (index == 0 ? " (root)" : ""));
    }
    KivoGui::Combo({.name = "Gene index", .textWidth = TextWidth, .values = items, .tooltip = getTooltipText(helpTextId)}, geneIndex);
}

void _InspectionWindow::processReadOnlyId(std::string const& label, uint64_t id, HelpTextId helpTextId)
{
    processReadOnlyText(label, std::to_string(id), helpTextId);
}

void _InspectionWindow::processVelocity(RealVector2D& velocity, HelpTextId helpTextId)
{
    KivoGui::InputFloat2(
        {.name = "Velocity", .format = "%.3f", .textWidth = TextWidth, .tooltip = getTooltipText(helpTextId), .componentRange = ValueBounds::VelocityComponent},
        velocity.x,
        velocity.y);
}

void _InspectionWindow::processReadOnlyText(std::string const& label, std::string const& text, HelpTextId helpTextId)
{
    // The input needs a string it can write to, even when read-only, so it gets a copy.
    auto shownText = text;
    KivoGui::InputTextForString({.name = label, .textWidth = TextWidth, .readOnly = true, .tooltip = getTooltipText(helpTextId)}, shownText);
}

void _InspectionWindow::processColorMask(std::string const& label, int32_t& mask, HelpTextId helpTextId)
{
    // The checkboxes work on unsigned bits; casting there and back keeps the pattern, so -1 passes
    // through as 0xFFFFFFFF and returns as -1.
    auto colorMask = static_cast<uint32_t>(mask);
    KivoGui::CheckboxColors({.name = label, .textWidth = TextWidth, .colors = _colors, .tooltip = getTooltipText(helpTextId)}, &colorMask);
    mask = static_cast<int32_t>(colorMask);
}

void _InspectionWindow::processLineageRestriction(std::string const& label, int32_t& restriction, HelpTextId helpTextId)
{
    KivoGui::Combo(
        {.name = label, .textWidth = TextWidth, .values = {"No", "Same lineage", "Other lineage"}, .tooltip = getTooltipText(helpTextId)}, restriction);
}

void _InspectionWindow::applyPendingSignalEntries(ObjectDesc& object)
{
    // For an object that is not a cell the entries stay pending; for a cell they are dropped below
    // even when it is not a memory cell, so they are applied at most once.
    if (!_pendingSignalEntries || object.getObjectType() != ObjectType_Cell) {
        return;
    }
    if (auto* memory = std::get_if<MemoryDesc>(&object.getCellRef()._cellType)) {
        memory->_signalEntries = *_pendingSignalEntries;
    }
    _pendingSignalEntries.reset();
}

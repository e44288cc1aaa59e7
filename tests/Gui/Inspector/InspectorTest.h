#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Data/Description/ContentDesc.h"
#include "Gui/Inspector/InspectionController.h"
#include "SimulationGuiTest.h"

// Real frames of the inspector on a real, paused simulation: a 100 x 100 world shown at zoom 4 in the whole
// 1024 x 640 window, edit mode on. Windows the test fits are moved to the top left and made as high as the
// screen, so that their rows can be clicked.
class InspectorTest : public SimulationGuiTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Each test numbers its entities from its own base, so that no window or section of an earlier test
    // (Dear ImGui and the widget layer keep their state by title) is met again.
    uint64_t id(uint64_t number) const { return _idBase + number; }

    void setWorld(ContentDesc const& content);
    // Opens windows for the entities as the selection's inspection does and runs two frames.
    void inspect(std::vector<EntityDesc> const& entities, bool creatureWindows = false);
    void inspectObject(uint64_t number);
    // The window of the entity with that number.
    void fitWindow(uint64_t number, float width = 450);
    // The state a section header takes when a window first shows it.
    void setSectionOpen(std::string const& headerText, bool open);

    // Clicks into the input field of the row with that label, replaces its text and confirms.
    void typeIntoRow(std::string const& label, std::string const& text);
    // The same, but the field keeps the keyboard: what it shows while typed into can be looked at.
    void startTypingIntoRow(std::string const& label, std::string const& text);
    // Clicks the control of the row, such as its button.
    void clickRowControl(std::string const& label);
    void pickComboItem(std::string const& label, std::string const& newItem);

    ObjectDesc getObject(uint64_t number);
    std::optional<ObjectDesc> findObject(uint64_t number);
    CellDesc getCell(uint64_t number) { return getObject(number).getCellRef(); }

    ObjectDesc createSolid(uint64_t number, RealVector2D const& pos, float energy = 50.0f) const;
    ObjectDesc createCell(uint64_t number, RealVector2D const& pos, CellTypeDesc const& cellType = BaseDesc()) const;
    EnergyDesc createEnergy(uint64_t number, RealVector2D const& pos) const;
    GenomeDesc createGenome(uint64_t number) const;
    CreatureDesc createCreature(uint64_t number, int lineageId = 0) const;
    // One creature (number 500) of one cell with the genome (number 600) of genes Body and Arm.
    ContentDesc createCreatureWorld(ObjectDesc const& cell) const;

    InspectionController& _controller = InspectionController::get();

private:
    uint64_t _idBase = 0;
    std::vector<std::string> _fittedWindows;
    float _fittedWidth = 450;
    std::vector<std::pair<std::string, bool>> _sectionStates;
};

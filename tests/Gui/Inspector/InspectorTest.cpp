/*
 * Drives the inspection windows through real GUI frames over a simulation that SetUp starts. SetUp
 * installs one draw callback that reads the fixture's lists of fitted windows and section states
 * in each frame, so the helpers change those lists and then run frames to make the change take
 * effect. A test normally puts descriptions into the simulation, opens and fits a window, and only
 * then clicks rows, because the clicks use a fixed x that presumes a window at the left edge. Rows
 * are located by the drawn position of their label, and results are read back from the simulation
 * by entity number.
 */
#include "InspectorTest.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include "Base/NumberGenerator.h"
#include "Data/DescriptionServices/DescEditService.h"
#include "Gui/Core/DelayedExecutionController.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Dialogs/Utility/SignalsBufferDialog.h"
#include "Gui/Editor/EditorController.h"
#include "Gui/Editor/EditorState.h"
#include "Gui/Widgets/KivoGui.h"
#include "Gui/Widgets/KivoGuiSections.h"

namespace
{
    // Kept outside the fixture because GoogleTest builds a new fixture object for each test, so a
    // member would start at 0 again.
    uint64_t testCount = 0;

    // Inside the input field or combo of a row, past the indentation of the sections around it.
    constexpr float FieldX = 80.0f;
}

void InspectorTest::SetUp()
{
    SimulationGuiTest::SetUp();
    // Sections remember their open state for the run; each test opens them as it needs from the defaults.
    KivoGuiSections::forgetOpenStates();
    // The first test gets base 10000 and the second 20000, so number 7 becomes id 10007 and then
    // 20007. Entity numbers have to stay below 10000, or they run into the range of the next test.
    _idBase = 10000 * ++testCount;
    startSimulation(0, {100, 100});
    auto& viewport = Viewport::get();
    viewport.setViewSize({WindowWidth, WindowHeight});
    viewport.setZoomFactor(4.0f);
    viewport.setCenterInWorldPos({50.0f, 50.0f});
    EditorController::get().setEditMode(true);
    static_cast<MainLoopEntity&>(GenericMessageDialog::get()).init();
    static_cast<MainLoopEntity&>(SignalsBufferDialog::get()).init();
    setContent([this] {
        // Drawn in every frame, out of the way, so that it is never new when it records section states.
        ImGui::SetNextWindowPos({static_cast<float>(WindowWidth) - 120.0f, static_cast<float>(WindowHeight) - 40.0f});
        ImGui::SetNextWindowSize({100.0f, 30.0f});
        ImGui::Begin("##section states", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs);
        // The node is drawn with the same text as the real section header, and its open state is
        // forced in each frame for as long as the entry stays in the list.
        for (auto const& [text, open] : _sectionStates) {
            ImGui::SetNextItemOpen(open, ImGuiCond_Always);
            KivoGui::BeginTreeNode({.text = text});
            KivoGui::EndTreeNode();
        }
        ImGui::End();
        // Dear ImGui ignores these calls for a title it has not drawn yet, so a window is fitted
        // from the frame after its first one. They come before the controller draws, so the new
        // position and size already hold in the same frame.
        for (auto const& title : _fittedWindows) {
            ImGui::SetWindowPos(title.c_str(), {0, 0});
            ImGui::SetWindowSize(title.c_str(), {_fittedWidth, static_cast<float>(WindowHeight)});
        }
        _controller.process();
        static_cast<MainLoopEntity&>(GenericMessageDialog::get()).process();
        static_cast<MainLoopEntity&>(SignalsBufferDialog::get()).process();
        DelayedExecutionController::get().process();
    });
    runFrame();
}

void InspectorTest::TearDown()
{
    // The controller is shared by all fixtures, so its windows would otherwise stay open into the
    // next test. The frame lets it process the closing while the draw callback is still installed.
    _controller.closeInspectionWindows();
    runFrame();
    SimulationGuiTest::TearDown();
}

void InspectorTest::setWorld(ContentDesc const& content)
{
    _facade->setSimulationData(content);
}

void InspectorTest::inspect(std::vector<EntityDesc> const& entities, bool creatureWindows)
{
    EXPECT_TRUE(_controller.openInspectionWindows(entities, creatureWindows));
    runFrames(2);
}

void InspectorTest::inspectObject(uint64_t number)
{
    // The simulation also returns the objects connected to it.
    auto entities = DescEditService::get().toEntities(_facade->getInspectedSimulationData({id(number)}));
    std::erase_if(entities, [&](auto const& entity) { return DescEditService::get().getEntityId(entity) != id(number); });
    // A failed ASSERT leaves only this method: the calling test goes on, but without an opened
    // window.
    ASSERT_EQ(1u, entities.size());
    inspect(entities);
    fitWindow(number);
}

void InspectorTest::fitWindow(uint64_t number, float width)
{
    // Titles are collected for the rest of the test, while the width is a single value: a later
    // call also resizes the windows fitted before. All of them lie on top of each other at the top
    // left.
    _fittedWindows.emplace_back(_InspectionWindow::getWindowName(id(number)));
    _fittedWidth = width;
    runFrames(2);
}

void InspectorTest::setSectionOpen(std::string const& headerText, bool open)
{
    // Call this before the window that shows the section is opened. The entry is dropped after
    // three frames, so the state is no longer forced and clicks on the header work normally.
    _sectionStates.emplace_back(headerText, open);
    runFrames(3);
    _sectionStates.clear();
}

void InspectorTest::typeIntoRow(std::string const& label, std::string const& text)
{
    startTypingIntoRow(label, text);
    pressKey(GLFW_KEY_ENTER);
    runFrames(2);
}

void InspectorTest::startTypingIntoRow(std::string const& label, std::string const& text)
{
    auto labelRect = drawnText().find(label);
    ASSERT_TRUE(labelRect) << label << " in " << drawnText().describe();
    // The control shares its line with the label, so the vertical middle of the label hits it: a
    // label from y 100 to 114 gives a click at (80, 107).
    clickAt({FieldX, (labelRect->first.y + labelRect->second.y) / 2});
    // Selects the whole old value, so that the typed characters replace it instead of being
    // inserted into it.
    pressKey(GLFW_KEY_A, true);
    typeCharacters(text);
    runFrame();
}

void InspectorTest::clickRowControl(std::string const& label)
{
    auto labelRect = drawnText().find(label);
    ASSERT_TRUE(labelRect) << label << " in " << drawnText().describe();
    clickAt({FieldX, (labelRect->first.y + labelRect->second.y) / 2});
    runFrames(2);
}

void InspectorTest::pickComboItem(std::string const& label, std::string const& newItem)
{
    auto labelRect = drawnText().find(label);
    ASSERT_TRUE(labelRect) << label << " in " << drawnText().describe();
    clickAt({FieldX, (labelRect->first.y + labelRect->second.y) / 2});
    // A new popup stays hidden in its first frame, while Dear ImGui measures it.
    runFrames(2);
    // Long lists show only some of their items. The wheel acts on the window under the mouse, so
    // the mouse first moves into the popup below the row; a negative amount scrolls down.
    if (!drawnText().contains(newItem)) {
        moveMouse({FieldX, labelRect->second.y + 60.0f});
        addWheel(-20);
        runFrames(2);
    }
    clickText(newItem);
    runFrames(2);
}

ObjectDesc InspectorTest::getObject(uint64_t number)
{
    auto object = findObject(number);
    // An ASSERT cannot be used in a method that returns a value, so a missing object is recorded
    // as a failure and the test continues with a placeholder.
    EXPECT_TRUE(object) << "object " << number << " is not in the simulation";
    return object.value_or(ObjectDesc(false));
}

std::optional<ObjectDesc> InspectorTest::findObject(uint64_t number)
{
    // Fetches the simulation data anew on each call, so the result is a copy of the current state
    // and does not follow later frames.
    for (auto const& object : _facade->getSimulationData()._objects) {
        if (object._id == id(number)) {
            return object;
        }
    }
    return std::nullopt;
}

ObjectDesc InspectorTest::createSolid(uint64_t number, RealVector2D const& pos, float energy) const
{
    auto result = ObjectDesc().id(id(number));
    result._pos = pos;
    result._type = SolidDesc{._energy = energy};
    return result;
}

ObjectDesc InspectorTest::createCell(uint64_t number, RealVector2D const& pos, CellTypeDesc const& cellType) const
{
    auto result = ObjectDesc().id(id(number));
    result._pos = pos;
    CellDesc cell;
    cell._cellType = cellType;
    cell._headCell = true;
    result._type = cell;
    return result;
}

EnergyDesc InspectorTest::createEnergy(uint64_t number, RealVector2D const& pos) const
{
    auto result = EnergyDesc().id(id(number));
    result._pos = pos;
    result._energy = 10.0f;
    return result;
}

GenomeDesc InspectorTest::createGenome(uint64_t number) const
{
    GenomeDesc result;
    result._id = id(number);
    result._name = "Test genome";
    result._genes = {GeneDesc{._name = "Body", ._nodes = {NodeDesc()}}, GeneDesc{._name = "Arm", ._nodes = {NodeDesc()}}};
    // The id comes from the test and not from the generator, so the generator has to be told about
    // it.
    NumberGenerator::get().adaptMaxObjectId(result._id);
    return result;
}

CreatureDesc InspectorTest::createCreature(uint64_t number, int lineageId) const
{
    CreatureDesc result;
    result._id = id(number);
    result._lineageId = lineageId;
    NumberGenerator::get().adaptMaxObjectId(result._id);
    return result;
}

ContentDesc InspectorTest::createCreatureWorld(ObjectDesc const& cell) const
{
    ContentDesc result;
    // Creature and genome numbers are fixed, giving ids 10500 and 10600 in the first test, so the
    // cell should carry a different number.
    result.addCreature({cell}, createCreature(500), createGenome(600));
    return result;
}

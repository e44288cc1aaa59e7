/*
 * Sets up the editor on a running engine and turns world positions into mouse input for the tests.
 * SetUp resets the shared singletons, places the view and installs a frame content that processes
 * the editor's entities. The input helpers then alternate mouse changes with frames, since the
 * editor notices input while a frame is processed. Results are read back from the engine and, for
 * drawn windows, from the glyphs of the last frame.
 */
#include "EditorTest.h"

#include <algorithm>

#include "Base/GlobalSettings.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/MainLoopEntityRegistry.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Editor/EditorController.h"
#include "Gui/Editor/EditorState.h"
#include "Gui/Editor/SimulationInteractionController.h"

namespace
{
    // As the program does, once per process: the editor controller registers its tools in its init.
    void registerEditor()
    {
        // The registry and both controllers live as long as the process, so a second registration
        // would add them again for each further test.
        static bool registered = false;
        if (!registered) {
            auto& registry = MainLoopEntityRegistry::get();
            registry.add(&SimulationInteractionController::get());
            registry.add(&EditorController::get());
            registered = true;
        }
    }
}

void EditorTest::SetUp()
{
    SimulationGuiTest::SetUp();
    startSimulation(0, {200, 100});
    registerEditor();
    auto& state = EditorState::get();
    // The state still holds what the previous test left, so each value a test relies on is set
    // here.
    state.setTool(0);
    state.setColor(0);
    state.setApplyToNetworksOption(true);
    state.setApplyToNetworksModifier(false);
    state.setGlueOnContact(false);
    state.setInspectedEntities({});
    state.clearSelectionData();
    SimulationInteractionController::get().setEditMode(true);
    SimulationInteractionController::get().setPositionPickMode(false);

    auto& viewport = Viewport::get();
    viewport.setViewSize({WindowWidth, WindowHeight});
    // One world unit covers 8 pixels: (90, 40) lies 80 pixels from the view's centre along both
    // axes.
    viewport.setZoomFactor(8);
    viewport.setCenterInWorldPos({80, 50});

    // The extra content is looked up in each frame, so a test can set it after SetUp.
    setContent([this] {
        MainLoopEntityRegistry::get().processAll();
        if (_extraContent) {
            _extraContent();
        }
    });
    runFrame();
}

void EditorTest::TearDown()
{
    // Released while the content is still installed, so that the editor processes the release in
    // the two frames and no drag carries over into the next test.
    releaseAllInput();
    runFrames(2);
    // The content captures this fixture and has to go before the fixture does.
    setContent({});
    _extraContent = {};
    SimulationGuiTest::TearDown();
}

void EditorTest::setWorld(ContentDesc const& content)
{
    _facade->setSimulationData(content);
    // The summary is cached and would otherwise describe a selection in the replaced world.
    EditorState::get().updateSelection();
}

ContentDesc EditorTest::getWorld() const
{
    return _facade->getSimulationData();
}

ObjectDesc EditorTest::getObject(uint64_t id) const
{
    auto world = getWorld();
    auto found = std::find_if(world._objects.begin(), world._objects.end(), [id](auto const& object) { return object._id == id; });
    EXPECT_NE(world._objects.end(), found) << "object " << id;
    // EXPECT_NE records the failure but does not return, so the end iterator must not be
    // dereferenced here.
    return found != world._objects.end() ? *found : ObjectDesc(false);
}

ContentDesc EditorTest::solidObjectsAt(std::vector<RealVector2D> const& positions)
{
    ContentDesc result;
    for (auto const& position : positions) {
        result.add(DescCreationService::get().createObject({}, position), false);
    }
    return result;
}

ImVec2 EditorTest::toView(RealVector2D const& worldPos)
{
    auto viewPos = Viewport::get().mapWorldToViewPosition(worldPos, false);
    return {viewPos.x, viewPos.y};
}

void EditorTest::clickWorld(RealVector2D const& worldPos)
{
    clickAt(toView(worldPos));
}

// Moves in equal parts with a frame after each: from 80 to 90 in 5 steps the mouse stops at 82,
// 84, 86, 88 and 90. Steps must be at least 1; with 0 the loop is skipped and the button is
// released at the start.
void EditorTest::dragWorld(int button, RealVector2D const& from, RealVector2D const& to, int steps)
{
    moveMouse(toView(from));
    runFrame();
    setMouseButton(button, true);
    runFrame();
    for (int step = 1; step <= steps; ++step) {
        moveMouse(toView(from + (to - from) * (static_cast<float>(step) / static_cast<float>(steps))));
        runFrame();
    }
    setMouseButton(button, false);
    runFrame();
}

std::vector<DrawnText::Glyph> EditorTest::expectPictogramsOnlyIn(std::string const& windowName) const
{
    auto window = findWindow(windowName);
    EXPECT_TRUE(window.has_value()) << windowName;
    // ASSERT macros need a function returning void, so the missing window is reported above and
    // left here by hand.
    if (!window) {
        return {};
    }
    auto glyphs = drawnText().glyphsInside(window->pos, {window->pos.x + window->size.x, window->pos.y + window->size.y});
    auto const* iconFont = GuiStyleService::get().getIconMergedFont();
    for (auto const& glyph : glyphs) {
        auto codepoint = static_cast<ImWchar>(glyph.codepoint);
        // The range is tested on the uncast value, because ImWchar can have 16 bits and would cut
        // off a larger codepoint. The lookup without fallback returns null for a glyph the font
        // lacks, where the ordinary lookup would hand out a substitute.
        EXPECT_TRUE(glyph.codepoint >= 0xf000 && glyph.codepoint <= 0xf8ff && iconFont->FindGlyphNoFallback(codepoint))
            << windowName << " shows U+" << std::hex << glyph.codepoint;
    }
    return glyphs;
}

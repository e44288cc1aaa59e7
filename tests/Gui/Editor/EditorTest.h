#pragma once

#include <functional>
#include <vector>

#include <imgui.h>

#include "Data/Description/ContentDesc.h"
#include "Data/DescriptionServices/DescCreationService.h"
#include "SimulationGuiTest.h"

// Real frames of the editing tools on a running engine: a paused world of 200 x 100 units, the view at zoom
// 8 centred on (80, 50) (the tool panels over the view stay left of x = 60), edit mode on with the select tool. Every frame processes the editor's entities in
// the program's order (the tools and widgets, the editor controller, the interaction controller).
class EditorTest : public SimulationGuiTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the world's content.
    void setWorld(ContentDesc const& content);
    ContentDesc getWorld() const;
    // The object of that id as the engine holds it now; fails the test when it is gone.
    ObjectDesc getObject(uint64_t id) const;
    // Solid objects of the creation service, unconnected unless the shape connects them.
    static ContentDesc solidObjectsAt(std::vector<RealVector2D> const& positions);

    static ImVec2 toView(RealVector2D const& worldPos);
    // Moves there, presses, holds for the given frames and releases.
    void clickWorld(RealVector2D const& worldPos);
    void dragWorld(int button, RealVector2D const& from, RealVector2D const& to, int steps = 4);

    // Expects every glyph that the last frame drew in the window to be a pictogram of the icon font (a letter or
    // a missing glyph's fallback would not be) and returns them.
    std::vector<DrawnText::Glyph> expectPictogramsOnlyIn(std::string const& windowName) const;

    // Runs in every frame after the editor's entities (a window of the test, for instance).
    void setExtraContent(std::function<void()> const& content) { _extraContent = content; }

private:
    std::function<void()> _extraContent;
};

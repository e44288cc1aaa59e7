#pragma once

#include <functional>
#include <memory>

#include <imgui.h>

#include "Data/Parameters/ParametersEditService.h"
#include "Engine/Interface/SimulationFacade.h"
#include "GuiTestHarness.h"
#include "ParametersTestFacade.h"

// Parameter editors under test, drawn in one window that fills the program window, over a facade that keeps
// plain parameter records: a default layer at order number 1 and a default radiation source at order number 2.
class ParametersEditorTest : public GuiTest
{
protected:
    static constexpr auto WindowName = "Editor";

    void SetUp() override
    {
        GuiTest::SetUp();
        _previousFacade = SimulationFacade::get();
        facade = std::make_shared<ParametersTestFacade>();
        auto& editService = ParametersEditService::get();
        editService.insertDefaultLayer(facade->parameters, facade->referenceParameters, 0, facade->worldSize);
        editService.insertDefaultSource(facade->parameters, facade->referenceParameters, 1, facade->worldSize);
        SimulationFacade::setInstance(facade);
    }

    void TearDown() override
    {
        setContent({});
        SimulationFacade::setInstance(_previousFacade);
        GuiTest::TearDown();
    }

    // The editor is drawn in every frame; the window is begun and ended around it.
    void drawInWindow(std::function<void()> const& editor)
    {
        setContent([editor] {
            ImGui::SetNextWindowPos({0, 0});
            ImGui::SetNextWindowSize({static_cast<float>(WindowWidth), static_cast<float>(WindowHeight)});
            ImGui::Begin(WindowName, nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
            editor();
            ImGui::End();
        });
    }

    std::shared_ptr<ParametersTestFacade> facade;

private:
    std::shared_ptr<_SimulationFacade> _previousFacade;
};

#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <imgui.h>

#include "Data/Parameters/LocationHelper.h"
#include "Data/Parameters/ParametersEditService.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Windows/Parameters/SimulationParameterLayerWidget.h"
#include "Gui/Windows/Parameters/SimulationParametersBaseWidget.h"
#include "Gui/Windows/Parameters/SimulationParametersSourceWidgets.h"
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

    // A new layer's switched-off overrides do not hold the base values yet, and some of its values lie outside
    // the specification: the editors' first frames settle both, after which current and reference agree.
    void settleParameters()
    {
        std::vector<std::shared_ptr<_LocationWidget>> widgets = {std::make_shared<_SimulationParametersBaseWidget>()};
        auto const& parameters = facade->parameters;
        for (int orderNumber = 1; orderNumber <= parameters.numLayers + parameters.numSources; ++orderNumber) {
            if (LocationHelper::get().getLocationType(orderNumber, parameters) == LocationType::Layer) {
                widgets.emplace_back(std::make_shared<_SimulationParameterLayerWidget>());
            } else {
                widgets.emplace_back(std::make_shared<_SimulationParametersSourceWidgets>());
            }
            widgets.back()->setLocationIndex(orderNumber);
        }
        for (auto const& widget : widgets) {
            drawInWindow([widget] { widget->process(ParametersFilter()); });
            runFrames(2);
        }
        setContent({});
        facade->referenceParameters = facade->parameters;
        facade->writes.clear();
    }

    std::shared_ptr<ParametersTestFacade> facade;

private:
    std::shared_ptr<_SimulationFacade> _previousFacade;
};

/*
 * Checks that a window opened for a layer, a source or the base parameters stays with its location
 * when order numbers change, and closes once that location is gone. A facade with editable
 * parameters stands in as the global simulation, and a small widget holds the order number that
 * its window assigns to it. The tests change the parameters between frames and then look at the
 * widgets and the windows.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "Engine/Impl/SimulationFacadeImpl.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Widgets/LocationWindow.h"
#include "WidgetsTest.h"

namespace
{
    class ParametersFacade : public _SimulationFacadeImpl
    {
    public:
        // Public and returned anew on each call, so an edit made by a test is seen from the next
        // query on.
        SimulationParameters parameters;
        SimulationParameters getSimulationParameters() const override { return parameters; }
    };

    class RecordingLocationWidget : public _LocationWidget
    {
    public:
        explicit RecordingLocationWidget(int orderNumber)
            : orderNumber(orderNumber)
        {}

        // Draws the current order number, so a test can see a renumbering on the screen as well as
        // in the member.
        void process(ParametersFilter const&) override { ImGui::TextUnformatted(("content at " + std::to_string(orderNumber)).c_str()); }
        std::string getTitle() const override { return "Layer window"; }
        int getLocationIndex() const override { return orderNumber; }
        void setLocationIndex(int value) override { orderNumber = value; }

        int orderNumber = 0;
    };

    class LocationWindowTests : public WidgetsTest
    {
    protected:
        void SetUp() override
        {
            WidgetsTest::SetUp();
            // The facade is global, so the earlier one is kept here and put back in TearDown for
            // the tests that follow.
            _previousFacade = SimulationFacade::get();
            _facade = std::make_shared<ParametersFacade>();
            // Layers at order numbers 1 and 3 (ids 4 and 9), a source at order number 2 (id 7).
            auto& parameters = _facade->parameters;
            parameters.numLayers = 2;
            parameters.numSources = 1;
            parameters.layerOrderNumbers[0] = 1;
            parameters.layerOrderNumbers[1] = 3;
            parameters.sourceOrderNumbers[0] = 2;
            // Order numbers change when locations move, while the ids stay the same and tell which
            // location is meant.
            parameters.layerLocationIds[0] = 4;
            parameters.layerLocationIds[1] = 9;
            parameters.sourceLocationIds[0] = 7;
            SimulationFacade::setInstance(_facade);
        }

        void TearDown() override
        {
            // The content callbacks refer to windows that are locals of the test body and no
            // longer exist here, so the callback is emptied before anything else.
            setContent({});
            SimulationFacade::setInstance(_previousFacade);
            WidgetsTest::TearDown();
        }

        std::shared_ptr<ParametersFacade> _facade;
        SimulationFacadePtr _previousFacade;
    };
}

TEST_F(LocationWindowTests, windowFollowsItsLayerWhenLocationsMoveAndClosesWhenItsSourceIsGone)
{
    // Order number 3 is the layer with id 9, 2 is the source with id 7, and 0 stands for the base
    // parameters.
    auto layerWidget = std::make_shared<RecordingLocationWidget>(3);
    auto sourceWidget = std::make_shared<RecordingLocationWidget>(2);
    auto baseWidget = std::make_shared<RecordingLocationWidget>(0);
    auto layerWindow = LocationWindow::create(layerWidget, {20, 20});
    auto secondLayerWindow = LocationWindow::create(std::make_shared<RecordingLocationWidget>(3), {300, 300});
    auto sourceWindow = LocationWindow::create(sourceWidget, {500, 20});
    auto baseWindow = LocationWindow::create(baseWidget, {20, 400});
    setContent([&] {
        for (auto window : {&layerWindow, &secondLayerWindow, &sourceWindow, &baseWindow}) {
            window->process();
        }
    });
    runFrames(2);

    // The layer with id 9 moves one place up, the source gives its place to it and is deleted afterwards.
    auto& parameters = _facade->parameters;
    // Both numbers change before the next frame, so no frame sees two locations with the same
    // number. A window that merely kept number 3 would now show the source.
    parameters.layerOrderNumbers[1] = 2;
    parameters.sourceOrderNumbers[0] = 3;
    runFrame();
    EXPECT_EQ(2, layerWidget->orderNumber);
    EXPECT_TRUE(drawnText().contains("contentat2"));

    // The id and order number of the source remain in their arrays; only the count says that it is
    // gone.
    parameters.numSources = 0;
    runFrame();
    EXPECT_FALSE(sourceWindow.isOpen());
    EXPECT_TRUE(layerWindow.isOpen());
    EXPECT_TRUE(baseWindow.isOpen()) << "the base parameters are always found";
    EXPECT_EQ(0, baseWidget->orderNumber);
}

TEST_F(LocationWindowTests, twoWindowsOfOneLocationAreTwoImGuiWindows)
{
    auto first = LocationWindow::create(std::make_shared<RecordingLocationWidget>(1), {20, 20});
    auto second = LocationWindow::create(std::make_shared<RecordingLocationWidget>(1), {400, 20});
    setContent([&] {
        first.process();
        second.process();
    });
    runFrames(2);
    auto numLayerWindows = 0;
    for (auto window : ImGui::GetCurrentContext()->Windows) {
        // ImGui derives a window's identity from the part of the name starting at "###", so equal
        // titles can belong to different windows. Its list also keeps windows that are no longer
        // drawn, hence the check of Active.
        numLayerWindows += std::string(window->Name).starts_with("Layer window###") && window->Active ? 1 : 0;
    }
    EXPECT_EQ(2, numLayerWindows);
}

/*
 * Checks that location windows belong to a location and not to an order number, and that they
 * write the right layer with the right update mode. The tests change the facade's parameter
 * records directly between frames, then run frames in which the controller notices the change. The
 * outcome is judged by the number of windows, the text drawn and the writes the facade has
 * recorded.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Data/Parameters/ParametersEditService.h"
#include "Gui/Windows/Parameters/LocationController.h"
#include "ParametersEditorTest.h"

// Location windows over three locations: layer "Alpha" (order number 1), the source (2), layer "Beta" (3).
class LocationControllerTests : public ParametersEditorTest
{
protected:
    void SetUp() override
    {
        ParametersEditorTest::SetUp();
        auto& editService = ParametersEditService::get();
        // The new layer goes in behind order number 2 and so becomes number 3. Layer arrays are
        // indexed by slot, not by order number: Alpha has slot 0 and Beta slot 1, because the
        // source between them takes no layer slot.
        editService.insertDefaultLayer(facade->parameters, facade->referenceParameters, 2, facade->worldSize);
        for (auto* parameters : {&facade->parameters, &facade->referenceParameters}) {
            strcpy(parameters->layerName.layerValues[0], "Alpha");
            strcpy(parameters->layerName.layerValues[1], "Beta");
        }
        // Settling draws through setContent and empties it at the end, so the controller's
        // callback can only be installed afterwards. It also clears the recorded writes, which
        // lets tests expect an empty list.
        settleParameters();
        setContent([] { LocationController::get().process(); });
        runFrame();  // takes over the session id and drops windows of earlier tests
    }

    // Applies the operation to the current and the reference record alike. If only one were
    // reordered, the same slot would mean different layers in the two, and a revert would fetch
    // the wrong value.
    void edit(void (ParametersEditService::*operation)(SimulationParameters&, SimulationParameters&, int) const, int orderNumber)
    {
        (ParametersEditService::get().*operation)(facade->parameters, facade->referenceParameters, orderNumber);
    }

    // Looks the layer up by name because reordering can move it to another slot. An unknown name
    // records a failure and yields 0, which keeps the caller's array access in range.
    int slotOf(std::string const& name) const
    {
        for (int slot = 0; slot < facade->parameters.numLayers; ++slot) {
            if (name == facade->parameters.layerName.layerValues[slot]) {
                return slot;
            }
        }
        ADD_FAILURE() << "no layer '" << name << "'";
        return 0;
    }

    // The part of a window title that names the location. (The text finder takes glyphs as one line only where
    // they overlap vertically, which the closing quote after a lower-case letter does not.)
    static std::string titleOf(std::string const& name) { return "'" + name; }
};

TEST_F(LocationControllerTests, aWindowFollowsItsLayerWhenLocationsAreReorderedAndEditsThatLayer)
{
    auto& controller = LocationController::get();
    controller.addLocationWidget(3, {20, 20});
    runFrames(3);
    EXPECT_TRUE(drawnText().contains(titleOf("Beta"))) << drawnText().describe();

    // The order goes from Alpha, source, Beta to Alpha, Beta, source, and then to Beta, Alpha,
    // source.
    edit(&ParametersEditService::decreaseOrderNumber, 3);
    edit(&ParametersEditService::decreaseOrderNumber, 2);  // Beta is now first, Alpha last
    auto beta = slotOf("Beta");
    auto alpha = slotOf("Alpha");
    // Different values in the two layers show which one a later write has touched. Only the
    // current record is changed, so the reference still holds the value to revert to.
    facade->parameters.layerOpacity.layerValues[beta] = 0.25f;
    facade->parameters.layerOpacity.layerValues[alpha] = 0.75f;
    runFrames(2);
    EXPECT_TRUE(drawnText().contains(titleOf("Beta")));
    EXPECT_TRUE(facade->writes.empty()) << "a window that is only looked at wrote the parameters";

    // Its revert of "Opacity" touches Beta's opacity only.
    auto opacity = drawnText().find("Opacity");
    ASSERT_TRUE(opacity) << drawnText().describe();
    // The revert button is a square left of the label, so its middle lies one item spacing and
    // half a frame height before the text. With a label at x 300, a spacing of 8 and a frame
    // height of 20, the click goes to 282.
    clickAt({opacity->first.x - ImGui::GetStyle().ItemSpacing.x - ImGui::GetFrameHeight() / 2, (opacity->first.y + opacity->second.y) / 2});
    runFrame();
    ASSERT_FALSE(facade->writes.empty());
    auto const& written = facade->writes.back().parameters;
    EXPECT_EQ(facade->referenceParameters.layerOpacity.layerValues[beta], written.layerOpacity.layerValues[beta]);
    EXPECT_EQ(0.75f, written.layerOpacity.layerValues[alpha]);
    EXPECT_EQ(SimulationParametersUpdateConfig_All, facade->writes.back().updateConfig);
    EXPECT_EQ(1, controller.getNumLocationWindows());
}

TEST_F(LocationControllerTests, deletingALocationClosesOnlyItsWindows)
{
    auto& controller = LocationController::get();
    controller.addLocationWidget(1, {20, 20});
    controller.addLocationWidget(1, {60, 60});
    controller.addLocationWidget(3, {100, 100});
    controller.addLocationWidget(2, {140, 140});
    runFrames(3);
    EXPECT_EQ(4, controller.getNumLocationWindows());

    // Both windows of Alpha close, leaving 4 - 2 = 2. The source and Beta move up to order numbers
    // 1 and 2, and their windows have to stay with them.
    edit(&ParametersEditService::deleteLocation, 1);
    runFrames(2);
    EXPECT_EQ(2, controller.getNumLocationWindows());
    EXPECT_FALSE(drawnText().contains(titleOf("Alpha")));
    EXPECT_TRUE(drawnText().contains(titleOf("Beta"))) << drawnText().describe();
}

TEST_F(LocationControllerTests, aNewSimulationClosesEveryWindowAlsoTheBaseWindow)
{
    auto& controller = LocationController::get();
    controller.addLocationWidget(0, {20, 20});
    controller.addLocationWidget(2, {60, 60});
    runFrames(2);
    EXPECT_TRUE(drawnText().contains(titleOf("Base")));

    // A changed session id is the only sign of a new simulation here; the parameters themselves
    // stay the same.
    ++facade->sessionId;
    runFrames(2);
    EXPECT_EQ(0, controller.getNumLocationWindows());
    EXPECT_FALSE(drawnText().contains(titleOf("Base")));
}

TEST_F(LocationControllerTests, aLayerWindowWhileTheSimulationRunsKeepsTheMovingPositions)
{
    facade->running = true;
    // Slot 0 is Alpha, the layer at order number 1, since nothing has been reordered in this test.
    facade->parameters.layerOpacity.layerValues[0] = 0.5f;
    LocationController::get().addLocationWidget(1, {20, 20});
    runFrames(3);
    auto opacity = drawnText().find("Opacity");
    ASSERT_TRUE(opacity) << drawnText().describe();
    clickAt({opacity->first.x - ImGui::GetStyle().ItemSpacing.x - ImGui::GetFrameHeight() / 2, (opacity->first.y + opacity->second.y) / 2});
    runFrame();
    ASSERT_FALSE(facade->writes.empty());
    // Positions move on while the simulation runs, so writing back the ones the window last read
    // would set the locations back.
    EXPECT_EQ(SimulationParametersUpdateConfig_AllExceptChangingPositions, facade->writes.back().updateConfig);
}

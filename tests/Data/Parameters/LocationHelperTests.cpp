/*
 * Checks the translation between the order number of a location, its index among locations of the
 * same type and its id. Order numbers run through layers and sources together, with 0 for the
 * base, while indices restart for each type. An order number without a location is a failed check,
 * whereas an unknown id gives an empty result.
 */
#include <gtest/gtest.h>

#include "Base/KivoException.h"
#include "Data/Parameters/LocationHelper.h"

namespace
{
    // Layers at order numbers 1 and 3 (ids 4 and 9), a source at order number 2 (id 7).
    SimulationParameters createInterleavedLocations()
    {
        SimulationParameters result;
        result.numLayers = 2;
        result.numSources = 1;
        result.layerOrderNumbers[0] = 1;
        result.layerOrderNumbers[1] = 3;
        result.sourceOrderNumbers[0] = 2;
        result.layerLocationIds[0] = 4;
        result.layerLocationIds[1] = 9;
        result.sourceLocationIds[0] = 7;
        return result;
    }

    // The exact message tells this failed check from other exceptions of the same class. A
    // different exception type is not caught here and fails the test.
    void expectCheckFailure(std::function<void()> const& call)
    {
        try {
            call();
            FAIL() << "no exception";
        } catch (KivoException const& exception) {
            EXPECT_STREQ("CHECK failed with expression: false", exception.what());
        }
    }
}

TEST(LocationHelperTests, translatesOrderNumbersOfInterleavedLocations)
{
    auto parameters = createInterleavedLocations();
    auto const& helper = LocationHelper::get();

    struct Case
    {
        int orderNumber;
        LocationType type;
        int index;
        int id;
    };
    // For example, order number 3 is the second layer, so its index is 1 and its id 9, and that id
    // leads back to 3.
    for (auto const& [orderNumber, type, index, id] : std::vector<Case>{
             {1, LocationType::Layer, 0, 4},
             {2, LocationType::Source, 0, 7},
             {3, LocationType::Layer, 1, 9},
         }) {
        EXPECT_EQ(type, helper.getLocationType(orderNumber, parameters)) << orderNumber;
        EXPECT_EQ(index, helper.findLocationIndex(parameters, orderNumber)) << orderNumber;
        EXPECT_EQ(id, helper.getLocationId(parameters, orderNumber)) << orderNumber;
        EXPECT_EQ(orderNumber, helper.findOrderNumber(parameters, id)) << orderNumber;
    }
    EXPECT_EQ(LocationType::Base, helper.getLocationType(0, parameters));
    EXPECT_EQ(0, helper.getLocationId(parameters, 0));
    EXPECT_EQ(0, helper.findOrderNumber(parameters, 0));
    // No location has id 5.
    EXPECT_EQ(std::nullopt, helper.findOrderNumber(parameters, 5));
    EXPECT_EQ(9, helper.getMaxLocationId(parameters));
}

TEST(LocationHelperTests, emptyParametersHaveOnlyTheBase)
{
    SimulationParameters parameters;
    EXPECT_EQ(LocationType::Base, LocationHelper::get().getLocationType(0, parameters));
    EXPECT_EQ(0, LocationHelper::get().getMaxLocationId(parameters));
    expectCheckFailure([&] { LocationHelper::get().getLocationType(1, parameters); });
}

TEST(LocationHelperTests, slotsBeyondTheCountsAreIgnored)
{
    auto parameters = createInterleavedLocations();
    // With counts of 2 and 1, layer slot 2 and source slot 1 are filled but unused. If they were
    // read, order numbers 4 and 5 would resolve and id 20 would become the maximum.
    parameters.layerOrderNumbers[2] = 4;
    parameters.layerLocationIds[2] = 20;
    parameters.sourceOrderNumbers[1] = 5;

    auto const& helper = LocationHelper::get();
    expectCheckFailure([&] { helper.getLocationType(4, parameters); });
    expectCheckFailure([&] { helper.findLocationIndex(parameters, 5); });
    expectCheckFailure([&] { helper.getLocationId(parameters, 4); });
    // The base has an order number but no index.
    expectCheckFailure([&] { helper.findLocationIndex(parameters, 0); });
    EXPECT_EQ(std::nullopt, helper.findOrderNumber(parameters, 20));
    EXPECT_EQ(9, helper.getMaxLocationId(parameters));
}

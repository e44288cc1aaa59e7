/*
 * Exercises the service that inserts, clones, deletes and reorders layers and radiation sources in
 * a parameter set. The fixture holds a current and a reference set that start out equal. The
 * inserting, cloning, deleting and moving calls get both, and TearDown requires them to be equal
 * still, so a test that changes one set by hand must change the other alike. Order numbers form
 * one sequence over layers and sources, with 0 for the base, while the values lie in slot arrays
 * per type; the helpers translate from order number to slot.
 */
#include <cmath>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "Base/KivoException.h"
#include "Data/Parameters/LocationHelper.h"
#include "Data/Parameters/ParametersEditService.h"
#include "Data/Parameters/ParametersValidationService.h"
#include "Data/Parameters/RadiationStrengthsService.h"

namespace
{
    // The sides differ so that mixing up x and y shows: a twentieth of the world is 50 in x but 25
    // in y.
    IntVector2D const World = {1000, 500};

    class ParametersEditTests : public ::testing::Test
    {
    protected:
        ParametersEditService const& _service = ParametersEditService::get();
        SimulationParameters _parameters;
        SimulationParameters _origParameters;

        void TearDown() override { EXPECT_EQ(_parameters, _origParameters) << "current and reference parameters differ"; }

        // The result is the order number of the new location, one above the argument:
        // insertLayer(0) puts a layer right after the base and gives 1. With no free slot the
        // service returns an empty optional, and value() then throws instead of letting the test
        // go on.
        int insertLayer(int orderNumber) { return _service.insertDefaultLayer(_parameters, _origParameters, orderNumber, World).value(); }
        int insertSource(int orderNumber) { return _service.insertDefaultSource(_parameters, _origParameters, orderNumber, World).value(); }

        // The result is a slot of the layer arrays, not a place in the common sequence: with a
        // layer at 1, a source at 2 and a layer at 3, order number 3 is found in slot 1.
        int layerIndex(int orderNumber) const { return LocationHelper::get().findLocationIndex(_parameters, orderNumber); }

        std::string layerName(int orderNumber) const { return _parameters.layerName.layerValues[layerIndex(orderNumber)]; }

        void renameLayer(int orderNumber, char const* name)
        {
            // The slot is looked up in the current set and used for both, which relies on equal
            // order numbers in the two. The name has to fit a Char64 together with its terminator.
            for (auto parameters : {&_parameters, &_origParameters}) {
                std::strcpy(parameters->layerName.layerValues[layerIndex(orderNumber)], name);
            }
        }

        std::vector<int> orderNumbers(LocationType type) const
        {
            auto begin = type == LocationType::Layer ? _parameters.layerOrderNumbers : _parameters.sourceOrderNumbers;
            // Two pointers select the range constructor of the vector. The numbers come in slot
            // order, and slots beyond the count in use are left out.
            return {begin, begin + (type == LocationType::Layer ? _parameters.numLayers : _parameters.numSources)};
        }

        void expectCheckFailure(std::function<void()> const& call)
        {
            auto before = _parameters;
            try {
                call();
                // FAIL returns from this helper at once, so the comparison at the end is skipped.
                // An exception of another type is not caught here and fails the test by itself.
                FAIL() << "no exception";
            } catch (KivoException const& exception) {
                EXPECT_STREQ("CHECK failed with expression: false", exception.what());
            }
            // A refused call must leave no partial change behind; for the reference set TearDown
            // checks the same.
            EXPECT_EQ(before, _parameters);
        }
    };
}

TEST_F(ParametersEditTests, insertedLayersGetFreeNamesAndCyclingColors)
{
    EXPECT_EQ(1, insertLayer(0));
    EXPECT_EQ("Layer 0", layerName(1));
    EXPECT_EQ(2, insertLayer(1));
    EXPECT_EQ("Layer 1", layerName(2));

    // With "Layer 0" renamed, the lowest free number is 0 again, although two layers exist; a name
    // built from the count would be "Layer 2".
    renameLayer(1, "Pond");
    EXPECT_EQ(3, insertLayer(2));
    EXPECT_EQ("Layer 0", layerName(3));

    // Colors are stored as floats from 0 to 1. Scaling by 255 and rounding gives back whole
    // channel values, so that the comparison does not depend on float errors. The override must be
    // enabled as well, or the layer would not show its color.
    auto q = [&](int orderNumber) {
        auto color = _parameters.backgroundColor.layerValues[layerIndex(orderNumber)];
        EXPECT_TRUE(_parameters.backgroundColor.layerValues[layerIndex(orderNumber)].enabled);
        return std::vector<int>{
            static_cast<int>(std::lround(color.value.r * 255)),
            static_cast<int>(std::lround(color.value.g * 255)),
            static_cast<int>(std::lround(color.value.b * 255))};
    };
    EXPECT_EQ((std::vector<int>{37, 10, 51}), q(1));
    EXPECT_EQ((std::vector<int>{51, 10, 10}), q(2));
    EXPECT_EQ((std::vector<int>{29, 51, 10}), q(3));
    EXPECT_EQ((std::vector<int>{10, 47, 51}), q(insertLayer(3)));
}

TEST_F(ParametersEditTests, newLocationsArePlacedStaggeredAndSizedByTheWorld)
{
    auto first = insertLayer(0);
    auto index = layerIndex(first);
    auto const& position = _parameters.layerPosition.layerValues[index];
    // Turns a coordinate into the number of steps from the world's center, a step being a
    // twentieth of the side: x = 650 gives (650 - 500) / 50 = 3, and y = 325 gives (325 - 250) /
    // 25 = 3. Equal results for x and y mean that the location lies on the diagonal.
    auto k = [](float coordinate, int size) { return (static_cast<int>(coordinate) - size / 2) / (size / 20); };
    EXPECT_EQ(k(position.x, World.x), k(position.y, World.y));
    EXPECT_NEAR(250.0f / 3, _parameters.layerCoreRadius.layerValues[index], 1e-3f);
    EXPECT_EQ((RealVector2D{250.0f / 3, 250.0f / 3}), _parameters.layerCoreSize.layerValues[index]);
    EXPECT_EQ(50.0f, _parameters.layerFadeoutRadius.layerValues[index]);

    auto source = insertSource(first);
    auto const& sourcePosition = _parameters.sourcePosition.sourceValues[LocationHelper::get().findLocationIndex(_parameters, source)];
    // The expected step is derived from the layer's own, so the test does not depend on how many
    // locations were placed before it. A layer on step 3 puts the source on step 4, at (700, 350);
    // after step 9 it wraps to 0, the center.
    auto step = (k(position.x, World.x) + 1) % 10;
    EXPECT_EQ((RealVector2D{static_cast<float>(500 + 50 * step), static_cast<float>(250 + 25 * step)}), sourcePosition);
}

// What a layer would override with is the base's value until its override is enabled, so that the layer
// shows what it stores, and the stored values lie within their bounds.
TEST_F(ParametersEditTests, aNewLayerOverridesNothingAndHoldsTheBaseValuesWithinTheirBounds)
{
    // The base is changed before the insertion, and for one color only, so a layer filled from the
    // defaults instead of the current base would be noticed.
    for (auto parameters : {&_parameters, &_origParameters}) {
        parameters->dyingCellDecayRate.baseValue.values[2] = 0.05f;
    }
    auto index = layerIndex(insertLayer(0));
    auto const& decayRate = _parameters.dyingCellDecayRate.layerValues[index];
    EXPECT_FALSE(decayRate.enabled);
    EXPECT_EQ(_parameters.dyingCellDecayRate.baseValue, decayRate.value);
    EXPECT_EQ(_parameters.friction.baseValue, _parameters.friction.layerValues[index].value);

    // Clamping works on a copy, so any value it had to correct appears as a difference from the
    // new layer's state.
    auto clamped = _parameters;
    ParametersValidationService::get().clampToSpec(World, clamped);
    EXPECT_EQ(_parameters, clamped);
}

TEST_F(ParametersEditTests, insertingBetweenLocationsRenumbersTheFollowingOnes)
{
    insertLayer(0);
    insertSource(1);
    // The new layer takes 2, the number the source had, and the source moves on to 3. The source
    // stays in slot 0 of its own array; only its order number changes.
    EXPECT_EQ(2, insertLayer(1));
    EXPECT_EQ((std::vector<int>{1, 2}), orderNumbers(LocationType::Layer));
    EXPECT_EQ(std::vector<int>{3}, orderNumbers(LocationType::Source));
    EXPECT_EQ("Layer 1", layerName(2));
}

TEST_F(ParametersEditTests, insertingSourcesSharesTheStrengths)
{
    insertSource(0);
    auto const& strengths = RadiationStrengthsService::get();
    // Order number 0 stands for the base, which takes part in the sharing: one source leaves 1/2
    // to each, two sources leave 1/3.
    EXPECT_NEAR(0.5f, strengths.getStrength(_parameters, 0), 1e-6f);
    EXPECT_NEAR(0.5f, strengths.getStrength(_parameters, 1), 1e-6f);

    insertSource(1);
    for (int orderNumber : {0, 1, 2}) {
        EXPECT_NEAR(1.0f / 3, strengths.getStrength(_parameters, orderNumber), 1e-6f);
    }
    EXPECT_STREQ("Radiation 1", _parameters.sourceName.sourceValues[1]);

    // A source inserted before a pinned one leaves that one's strength and pin with it.
    _parameters.sourceRelativeStrength.sourceValues[1].pinned = true;
    _origParameters.sourceRelativeStrength.sourceValues[1].pinned = true;
    // The pinned source moves from slot 1 to slot 2 and keeps 1/3. The other 2/3 is shared by the
    // base, the first source and the new one, which gives 2/9 each.
    insertSource(1);
    EXPECT_TRUE(_parameters.sourceRelativeStrength.sourceValues[2].pinned);
    EXPECT_NEAR(1.0f / 3, _parameters.sourceRelativeStrength.sourceValues[2].value, 1e-6f);
    EXPECT_FALSE(_parameters.sourceRelativeStrength.sourceValues[1].pinned);
    EXPECT_NEAR(2.0f / 9, _parameters.sourceRelativeStrength.sourceValues[1].value, 1e-6f);
}

TEST_F(ParametersEditTests, newSourceOfFullyPinnedStrengthsGetsZero)
{
    insertSource(0);
    // Base and source hold 0.5 each and are both pinned, so nothing is left to hand out and no
    // existing strength may shrink for the newcomer.
    _parameters.baseRelativeStrengthPinned.pinned = _origParameters.baseRelativeStrengthPinned.pinned = true;
    _parameters.sourceRelativeStrength.sourceValues[0].pinned = _origParameters.sourceRelativeStrength.sourceValues[0].pinned = true;
    insertSource(1);
    EXPECT_EQ(0.0f, _parameters.sourceRelativeStrength.sourceValues[1].value);
    EXPECT_EQ(0.5f, _parameters.sourceRelativeStrength.sourceValues[0].value);
}

TEST_F(ParametersEditTests, cloneFollowsTheOriginalWithANewId)
{
    insertLayer(0);
    insertLayer(1);
    insertLayer(2);
    renameLayer(2, "Original");
    auto originalId = LocationHelper::get().getLocationId(_parameters, 2);
    // The ids are read before cloning because the layer at 3 moves to 4, and only its id proves
    // that it is the same one.
    auto formerThirdId = LocationHelper::get().getLocationId(_parameters, 3);

    EXPECT_EQ(3, _service.cloneLocation(_parameters, _origParameters, 2));
    EXPECT_EQ("Original", layerName(2));
    EXPECT_EQ("Original", layerName(3));
    EXPECT_EQ(originalId, LocationHelper::get().getLocationId(_parameters, 2));
    // The clone gets the highest id in the set, while name and position are copied unchanged: the
    // name is not made unique and the position is not staggered.
    EXPECT_EQ(LocationHelper::get().getMaxLocationId(_parameters), LocationHelper::get().getLocationId(_parameters, 3));
    EXPECT_EQ(formerThirdId, LocationHelper::get().getLocationId(_parameters, 4));
    EXPECT_EQ(_parameters.layerPosition.layerValues[1], _parameters.layerPosition.layerValues[2]);
}

TEST_F(ParametersEditTests, cloningSourceSharesItsStrength)
{
    insertSource(0);
    EXPECT_EQ(2, _service.cloneLocation(_parameters, _origParameters, 1));
    // The clone is shared in like any new source: the shares go from 1/2 and 1/2 to three thirds,
    // rather than splitting the original's half into quarters.
    for (int orderNumber : {0, 1, 2}) {
        EXPECT_NEAR(1.0f / 3, RadiationStrengthsService::get().getStrength(_parameters, orderNumber), 1e-6f);
    }
}

TEST_F(ParametersEditTests, deletedIdsAreNeverIssuedAgain)
{
    insertLayer(0);
    insertSource(1);
    // Both ids are read beforehand, since order number 1 names the source once the layer is gone.
    // The source keeps its id although its number falls from 2 to 1.
    auto deletedId = LocationHelper::get().getLocationId(_parameters, 1);
    auto sourceId = LocationHelper::get().getLocationId(_parameters, 2);

    _service.deleteLocation(_parameters, _origParameters, 1);
    EXPECT_EQ(0, _parameters.numLayers);
    EXPECT_EQ(std::vector<int>{1}, orderNumbers(LocationType::Source));
    EXPECT_EQ(sourceId, LocationHelper::get().getLocationId(_parameters, 1));

    insertLayer(1);
    EXPECT_GT(LocationHelper::get().getLocationId(_parameters, 2), deletedId);
}

TEST_F(ParametersEditTests, deletingMovesTheValuesOfLaterSlotsDown)
{
    insertLayer(0);
    insertLayer(1);
    insertLayer(2);
    renameLayer(3, "Last");
    // Slot 2 moves into the freed slot 1 and its order number drops from 3 to 2, which keeps both
    // slots and numbers free of gaps.
    _service.deleteLocation(_parameters, _origParameters, 2);
    EXPECT_EQ((std::vector<int>{1, 2}), orderNumbers(LocationType::Layer));
    EXPECT_EQ("Last", layerName(2));
}

TEST_F(ParametersEditTests, movingExchangesOrderNumbersOrValues)
{
    insertLayer(0);
    insertSource(1);
    insertLayer(2);
    renameLayer(3, "Moved");

    // The neighbor at 2 is a source, so the two exchange order numbers and each stays in its slot.
    _service.decreaseOrderNumber(_parameters, _origParameters, 3);
    EXPECT_EQ((std::vector<int>{1, 2}), orderNumbers(LocationType::Layer));
    EXPECT_EQ(std::vector<int>{3}, orderNumbers(LocationType::Source));
    EXPECT_EQ("Moved", layerName(2));

    auto movedId = LocationHelper::get().getLocationId(_parameters, 2);
    auto otherId = LocationHelper::get().getLocationId(_parameters, 1);
    // Now the neighbor is a layer too. Name and id must move together, or the id would point to
    // another layer's values after the move.
    _service.decreaseOrderNumber(_parameters, _origParameters, 2);
    EXPECT_EQ("Moved", layerName(1));
    EXPECT_EQ(movedId, LocationHelper::get().getLocationId(_parameters, 1));
    EXPECT_EQ(otherId, LocationHelper::get().getLocationId(_parameters, 2));

    _service.increaseOrderNumber(_parameters, _origParameters, 1);
    EXPECT_EQ("Moved", layerName(2));
}

TEST_F(ParametersEditTests, operationsOnTheBaseOrBeyondTheEndsFail)
{
    insertLayer(0);
    // The base can be neither cloned nor deleted. The only layer has the base before it and
    // nothing after it, so it can move neither way, and order number 2 names no location.
    expectCheckFailure([&] { _service.cloneLocation(_parameters, _origParameters, 0); });
    expectCheckFailure([&] { _service.deleteLocation(_parameters, _origParameters, 0); });
    expectCheckFailure([&] { _service.decreaseOrderNumber(_parameters, _origParameters, 1); });
    expectCheckFailure([&] { _service.increaseOrderNumber(_parameters, _origParameters, 1); });
    expectCheckFailure([&] { _service.deleteLocation(_parameters, _origParameters, 2); });
}

TEST_F(ParametersEditTests, limitsGiveEmptyResults)
{
    // Each insertion goes behind the last location, so layers take the numbers 1 to MAX_LAYERS and
    // sources the ones after them.
    for (int i = 0; i < MAX_LAYERS; ++i) {
        insertLayer(i);
    }
    for (int i = 0; i < MAX_RADIATION_SOURCES; ++i) {
        insertSource(MAX_LAYERS + i);
    }
    auto before = _parameters;
    // Order number 0 is a valid place to insert, so only the full arrays can be the cause. A lack
    // of room is reported by an empty result, not by an exception; MAX_LAYERS + 1 is the first
    // source.
    EXPECT_EQ(std::nullopt, _service.insertDefaultLayer(_parameters, _origParameters, 0, World));
    EXPECT_EQ(std::nullopt, _service.insertDefaultSource(_parameters, _origParameters, 0, World));
    EXPECT_EQ(std::nullopt, _service.cloneLocation(_parameters, _origParameters, 1));
    EXPECT_EQ(std::nullopt, _service.cloneLocation(_parameters, _origParameters, MAX_LAYERS + 1));
    EXPECT_EQ(before, _parameters);
}

TEST_F(ParametersEditTests, assignLocationIdsNumbersLayersThenSources)
{
    // A set of its own is used, which leaves the fixture's two sets untouched and equal. The 17
    // shows that ids already present are overwritten.
    SimulationParameters parameters;
    parameters.numLayers = 2;
    parameters.numSources = 3;
    parameters.layerLocationIds[0] = 17;
    ParametersEditService::get().assignLocationIds(parameters);
    EXPECT_EQ(1, parameters.layerLocationIds[0]);
    EXPECT_EQ(2, parameters.layerLocationIds[1]);
    EXPECT_EQ(3, parameters.sourceLocationIds[0]);
    EXPECT_EQ(5, parameters.sourceLocationIds[2]);
}

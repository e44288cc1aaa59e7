/*
 * The tests here run ParametersValidationService::clampToSpec on prepared parameters and check
 * which values it moves to their bounds and which it leaves alone. The first test is a table: each
 * case changes a fresh copy of the same small setup, clamps it for its own world size and checks
 * the result. The others compare the clamp with the bounds from getFloatBounds, show that the
 * defaults pass unchanged, and check what remains after an invalid sequence of order numbers.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "Base/KivoException.h"
#include "Data/Parameters/ParametersSpec.h"
#include "Data/Parameters/ParametersValidationService.h"
#include "Data/Parameters/SimulationParameters.h"

namespace
{
    // Two layers (order numbers 1 and 3) and one source (order number 2).
    SimulationParameters createParameters()
    {
        SimulationParameters result;
        result.numLayers = 2;
        result.numSources = 1;
        // Layers and sources share one sequence of order numbers, which has to run from 1 without
        // a gap. The array index is a different thing: the layer with order number 3 sits at index
        // 1.
        result.layerOrderNumbers[0] = 1;
        result.layerOrderNumbers[1] = 3;
        result.sourceOrderNumbers[0] = 2;
        return result;
    }

    // Searches by entry name alone and returns the first match among the direct entries of the
    // groups, so it suits names that occur once. The reference points into the shared
    // specification.
    ParameterSpec const& findSpec(std::string const& name)
    {
        for (auto const& group : SimulationParameters::getSpec().groups) {
            for (auto const& spec : group.parameters) {
                if (spec.name == name) {
                    return spec;
                }
            }
        }
        throw std::invalid_argument("no parameter '" + name + "'");
    }

    // One row of the table: change puts values out of range, check states what the clamp must have
    // made of them.
    struct ClampCase
    {
        std::string name;
        IntVector2D worldSize;
        std::function<void(SimulationParameters&)> change;
        std::function<void(SimulationParameters const&)> check;
    };

    IntVector2D const World = {1000, 500};
    float const Largest = std::numeric_limits<float>::max();
    // NaN needs cases of its own, because each ordered comparison with it is false and a plain
    // minimum or maximum may let it through.
    float const NaN = std::numeric_limits<float>::quiet_NaN();
}

TEST(ParametersValidationTests, clampsEveryKindOfValueToItsBounds)
{
    std::vector<ClampCase> const cases = {
        {"float above max", World, [](auto& p) { p.timestepSize.baseValue = 5.0f; }, [](auto const& p) { EXPECT_EQ(1.0f, p.timestepSize.baseValue); }},
        {"float below min", World, [](auto& p) { p.timestepSize.baseValue = 0.0f; }, [](auto const& p) { EXPECT_EQ(0.01f, p.timestepSize.baseValue); }},
        {"world size bound uses the larger side",
         {1000, 500},
         [](auto& p) { p.layerCoreRadius.layerValues[1] = 5000.0f; },
         [](auto const& p) { EXPECT_EQ(1000.0f, p.layerCoreRadius.layerValues[1]); }},
        {"world size bound of a tall world",
         {300, 700},
         [](auto& p) { p.layerCoreRadius.layerValues[0] = 5000.0f; },
         [](auto const& p) { EXPECT_EQ(700.0f, p.layerCoreRadius.layerValues[0]); }},
        {"infinity allows any size",
         World,
         [](auto& p) { p.radiationType2Threshold.baseValue.values[4] = Largest; },
         [](auto const& p) { EXPECT_EQ(Largest, p.radiationType2Threshold.baseValue.values[4]); }},
        {"infinity still has a lower bound",
         World,
         [](auto& p) { p.minimumSplitEnergy.baseValue.values[0] = 0.0f; },
         [](auto const& p) { EXPECT_EQ(1.0f, p.minimumSplitEnergy.baseValue.values[0]); }},
        {"int with infinity",
         World,
         [](auto& p) {
             // Without an upper limit the lower bound of 1 still holds, so 0 becomes 1 while
             // 20000000 stays.
             p.maxCellAge.baseValue.values[0] = 0;
             p.maxCellAge.baseValue.values[1] = 20000000;
         },
         [](auto const& p) {
             EXPECT_EQ(1, p.maxCellAge.baseValue.values[0]);
             EXPECT_EQ(20000000, p.maxCellAge.baseValue.values[1]);
         }},
        {"lower bound from another entry of the same colour",
         World,
         [](auto& p) {
             // Colour 3 gets a minimum energy of 150, above its normal energy of 100, which must
             // therefore rise to 150. Colour 4 exceeds the fixed maximum and drops from 250 to
             // 200.
             p.minCellEnergy.baseValue.values[3] = 150.0f;
             p.normalCellEnergy.baseValue.values[3] = 100.0f;
             p.normalCellEnergy.baseValue.values[4] = 250.0f;
         },
         [](auto const& p) {
             EXPECT_EQ(150.0f, p.normalCellEnergy.baseValue.values[3]);
             EXPECT_EQ(200.0f, p.normalCellEnergy.baseValue.values[4]);
             // Colour 5 was not changed and stays at 100: the raised minimum of colour 3 must not
             // spread to other colours.
             EXPECT_EQ(100.0f, p.normalCellEnergy.baseValue.values[5]);
         }},
        {"position with world size bound and velocity are clamped per component",
         World,
         [](auto& p) {
             // In a world of 1000 by 500, x is limited to 1000 and y to 500, so the 9000 in y
             // becomes 500 and not 1000. The negative x becomes 0.
             p.layerPosition.layerValues[0] = {-50.0f, 9000.0f};
             p.layerPosition.layerValues[1] = {Largest, -Largest};
             p.sourcePosition.sourceValues[0] = {NaN, 250.0f};
             // The velocity has fixed bounds of -4 and 4 for both components, independent of the
             // world size.
             p.layerVelocity.layerValues[0] = {5.0f, -5.0f};
         },
         [](auto const& p) {
             EXPECT_EQ((RealVector2D{0.0f, 500.0f}), p.layerPosition.layerValues[0]);
             EXPECT_EQ((RealVector2D{1000.0f, 0.0f}), p.layerPosition.layerValues[1]);
             EXPECT_EQ((RealVector2D{0.0f, 250.0f}), p.sourcePosition.sourceValues[0]);
             EXPECT_EQ((RealVector2D{4.0f, -4.0f}), p.layerVelocity.layerValues[0]);
         }},
        {"size with world size bound follows a smaller world",
         {2, 2},
         [](auto& p) {
             // Both components are far above the 2 by 2 world and end at 2. This is what happens
             // to a size that was valid before the world shrank.
             p.layerCoreSize.layerValues[0] = {1e30f, 5000.0f};
         },
         [](auto const& p) {
             EXPECT_EQ((RealVector2D{2.0f, 2.0f}), p.layerCoreSize.layerValues[0]);
         }},
        {"alternative index per colour",
         World,
         [](auto& p) {
             // The value is an index into the list of alternatives. "Object coloring" has five, so
             // 4 is the highest valid index and 7 becomes 4, while -1 becomes 0.
             p.objectColoring.baseValue.values[0] = 7;
             p.objectColoring.baseValue.values[1] = -1;
         },
         [](auto const& p) {
             EXPECT_EQ(4, p.objectColoring.baseValue.values[0]);
             EXPECT_EQ(0, p.objectColoring.baseValue.values[1]);
         }},
        {"colour channels",
         World,
         [](auto& p) {
             // One channel too high, one too low and one in range, to show that the channels are
             // clamped separately.
             p.sourceLightColor.sourceValues[0] = {1.5f, -0.5f, 0.5f};
         },
         [](auto const& p) {
             EXPECT_EQ((FloatColorRGB{1.0f, 0.0f, 0.5f}), p.sourceLightColor.sourceValues[0]);
         }},
        {"colour transition rule",
         World,
         [](auto& p) {
             // Both numbers of a rule are limited to 0 to 9, so -5 becomes 0 and 12 becomes 9.
             p.colorTransitionRules.layerValues[1].value.values[2] = {-5, 12};
         },
         [](auto const& p) {
             EXPECT_EQ((ColorTransitionRule{0, 9}), p.colorTransitionRules.layerValues[1].value.values[2]);
         }},
        {"hidden entry", World, [](auto& p) { p.innerFriction.baseValue = 2.0f; }, [](auto const& p) { EXPECT_EQ(1.0f, p.innerFriction.baseValue); }},
        {"entries of unselected alternatives",
         World,
         [](auto& p) { p.linearForceFieldStrength.layerValues[1] = 0.8f; },
         [](auto const& p) { EXPECT_EQ(0.5f, p.linearForceFieldStrength.layerValues[1]); }},
        {"source value at its order number",
         World,
         [](auto& p) { p.sourceLightRange.sourceValues[0] = 0.0f; },
         [](auto const& p) { EXPECT_EQ(1.0f, p.sourceLightRange.sourceValues[0]); }},
        {"matrix cells",
         World,
         [](auto& p) {
             // One cell in a layer and one in the base values, so that both storage places of the
             // matrix are covered.
             p.attackerFoodChainColorMatrix.layerValues[0].value.values[9][9] = 1.5f;
             p.attackerFoodChainColorMatrix.baseValue.values[0][1] = -0.2f;
         },
         [](auto const& p) {
             EXPECT_EQ(1.0f, p.attackerFoodChainColorMatrix.layerValues[0].value.values[9][9]);
             EXPECT_EQ(0.0f, p.attackerFoodChainColorMatrix.baseValue.values[0][1]);
         }},
        {"slots beyond the counts are left alone",
         World,
         [](auto& p) { p.layerCoreRadius.layerValues[2] = 5000.0f; },
         [](auto const& p) { EXPECT_EQ(5000.0f, p.layerCoreRadius.layerValues[2]); }},
        {"NaN becomes the lower bound, also where the lower bound is another entry",
         World,
         [](auto& p) {
             // The lower bound of this entry is 0.01, so a NaN does not simply turn into zero.
             p.timestepSize.baseValue = NaN;
             p.minCellEnergy.baseValue.values[3] = 150.0f;
             // Here the lower bound comes from the minimum energy of the same colour, so the
             // result is 150.
             p.normalCellEnergy.baseValue.values[3] = NaN;
         },
         [](auto const& p) {
             EXPECT_EQ(0.01f, p.timestepSize.baseValue);
             EXPECT_EQ(150.0f, p.normalCellEnergy.baseValue.values[3]);
         }},
        {"NaN in vectors and colours",
         World,
         [](auto& p) {
             p.layerPosition.layerValues[0] = {NaN, 7.0f};
             // The NaN component becomes -4, the lower bound of a velocity, while the 5 next to it
             // is cut to 4 as usual.
             p.layerVelocity.layerValues[0] = {5.0f, NaN};
             p.sourceLightColor.sourceValues[0] = {NaN, 0.5f, NaN};
         },
         [](auto const& p) {
             EXPECT_EQ((RealVector2D{0.0f, 7.0f}), p.layerPosition.layerValues[0]);
             EXPECT_EQ((RealVector2D{4.0f, -4.0f}), p.layerVelocity.layerValues[0]);
             EXPECT_EQ((FloatColorRGB{0.0f, 0.5f, 0.0f}), p.sourceLightColor.sourceValues[0]);
         }},
        {"stored radiation strengths are clamped as members",
         World,
         [](auto& p) { p.sourceRelativeStrength.sourceValues[0].value = 1.5f; },
         [](auto const& p) { EXPECT_EQ(1.0f, p.sourceRelativeStrength.sourceValues[0].value); }},
    };
    for (auto const& testCase : cases) {
        // The checks run inside lambdas shared by one loop, so a failure message would not tell
        // which case it belongs to without this name.
        SCOPED_TRACE(testCase.name);
        // Created anew for each case, so that the changes of one row cannot affect the next.
        auto parameters = createParameters();
        testCase.change(parameters);
        ParametersValidationService::get().clampToSpec(testCase.worldSize, parameters);
        testCase.check(parameters);
    }
}

// What the tools publish as a value's lowest is what the clamp lets through: "Normal energy" is lifted by
// "Minimum energy" of the same colour.
TEST(ParametersValidationTests, publishedFloatBoundsAreThoseOfTheClamp)
{
    auto parameters = createParameters();
    // Two colours with different minimums, 50 and 10, show that the published bound follows the
    // colour.
    parameters.minCellEnergy.baseValue.values[2] = 50.0f;
    parameters.minCellEnergy.baseValue.values[3] = 10.0f;
    auto const& spec = std::get<FloatSpec>(findSpec("Normal energy").valueSpec);
    auto const& validation = ParametersValidationService::get();
    for (int color : {2, 3}) {
        SCOPED_TRACE(color);
        auto const bounds = validation.getFloatBounds(spec, World, parameters, 0, color);
        // The clamp works on a copy, so the parameters from which the bounds are derived stay the
        // same for both colours.
        auto clamped = parameters;
        // Zero lies below both minimums, so the clamped value is the effective lower bound. The
        // 1e30 further down reveals the upper bound in the same way.
        clamped.normalCellEnergy.baseValue.values[color] = 0.0f;
        validation.clampToSpec(World, clamped);
        EXPECT_EQ(bounds.min, clamped.normalCellEnergy.baseValue.values[color]);
        clamped.normalCellEnergy.baseValue.values[color] = 1e30f;
        validation.clampToSpec(World, clamped);
        EXPECT_EQ(bounds.max, clamped.normalCellEnergy.baseValue.values[color]);
    }
    // The loop shows that both functions agree; these two lines fix the actual numbers, so that a
    // shared error would be noticed.
    EXPECT_EQ(50.0f, validation.getFloatBounds(spec, World, parameters, 0, 2).min);
    EXPECT_EQ(10.0f, validation.getFloatBounds(spec, World, parameters, 0, 3).min);
}

// Element 0 of every per-source array holds the defaults of a new source. (Layer overrides of base values
// start at zero and disabled, so they are not in bounds.)
TEST(ParametersValidationTests, defaultsOfBaseAndNewSourceAreWithinBounds)
{
    SimulationParameters parameters;
    // The single source uses array element 0, which brings its defaults into the clamp. It needs
    // order number 1 to form a sequence without a gap.
    parameters.numSources = 1;
    parameters.sourceOrderNumbers[0] = 1;
    auto clamped = parameters;
    ParametersValidationService::get().clampToSpec(World, clamped);
    // Equality of the whole structure means that the clamp had nothing to correct.
    EXPECT_EQ(parameters, clamped);
}

TEST(ParametersValidationTests, orderNumberGapFailsAfterClampingTheLocationsBefore)
{
    auto parameters = createParameters();
    // The order numbers in use are now 1, 2 and 4. With three locations number 3 is expected, and
    // the search for it fails.
    parameters.layerOrderNumbers[1] = 4;
    parameters.timestepSize.baseValue = 5.0f;
    EXPECT_THROW(ParametersValidationService::get().clampToSpec(World, parameters), KivoException);
    // The base values are clamped before the gap is reached, and this is not rolled back. A caller
    // that catches the exception holds partly clamped parameters.
    EXPECT_EQ(1.0f, parameters.timestepSize.baseValue);
}

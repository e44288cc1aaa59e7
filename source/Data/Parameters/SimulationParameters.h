/*
 * Defines the flat record that holds the settings of a whole simulation, together with the
 * constexpr helpers that build its defaults per color and per color pair. Each default stands at
 * its member, so a default-constructed record is ready to use. Layer and source values lie in
 * fixed arrays, of which numLayers and numSources tell how many entries are in use. Code such as
 * ParametersValidationService reaches the values through getSpec, so a new member also needs an
 * entry in the specification to be clamped.
 */
#pragma once

#include <cstdint>
#include <limits>

#include "Base/Vector2D.h"
#include "Data/Parameters/ColorVector.h"
#include "Data/Parameters/ParameterWrappers.h"
#include "Data/Parameters/ParametersLimits.h"

// Declared only, because getSpec returns just a reference. Code that looks into the specification
// includes ParametersSpec.h itself.
struct ParametersSpec;

namespace SimulationParametersDefaults
{
    // Writes each element explicitly, so the result does not depend on how ColorVector initializes
    // itself. Being constexpr, it needs a T that can be used in constant expressions.
    template <typename T>
    constexpr ColorVector<T> allColors(T value)
    {
        ColorVector<T> result;
        for (auto& element : result.values) {
            element = value;
        }
        return result;
    }

    // Fills the diagonal too, so a color paired with itself gets the same value as two different
    // colors.
    template <typename T>
    constexpr ColorMatrix<T> allColorPairs(T value)
    {
        ColorMatrix<T> result;
        for (auto& row : result.values) {
            for (auto& element : row) {
                element = value;
            }
        }
        return result;
    }

    // The diagonal is false and everything else true: [2][3] is true, [2][2] is false.
    constexpr ColorMatrix<bool> allColorPairsExceptSame()
    {
        ColorMatrix<bool> result;
        for (int row = 0; row < MAX_COLORS; ++row) {
            for (int column = 0; column < MAX_COLORS; ++column) {
                result.values[row][column] = row != column;
            }
        }
        return result;
    }

    // Each component is cast before the division, since dividing ints would turn everything below
    // 255 into 0. 144 becomes about 0.565. Nothing is clamped, so arguments have to lie within 0
    // to 255 to give components within 0 to 1.
    constexpr FloatColorRGB rgb255(int r, int g, int b)
    {
        return {static_cast<float>(r) / 255, static_cast<float>(g) / 255, static_cast<float>(b) / 255};
    }

    // The position in the list is the color index, so reordering the entries recolors existing
    // objects' palette. The list has ten entries; if MAX_COLORS grows, it has to grow as well,
    // because missing entries would not be reported by the compiler.
    constexpr ColorVector<FloatColorRGB> customizationColors()
    {
        return {{
            rgb255(32, 32, 255),
            rgb255(181, 32, 255),
            rgb255(255, 32, 181),
            rgb255(255, 32, 32),
            rgb255(255, 144, 32),
            rgb255(255, 255, 32),
            rgb255(144, 255, 32),
            rgb255(32, 255, 32),
            rgb255(32, 255, 181),
            rgb255(255, 255, 255),
        }};
    }

    // The largest int32_t serves as a duration or age that is not reached in practice. Compare
    // against it rather than add to it, as adding a positive number to it overflows a signed int.
    constexpr int32_t Never = std::numeric_limits<int32_t>::max();

    // Every rule, at the base and at all layers, keeps its colour forever.
    constexpr BaseLayerParameter<ColorVector<ColorTransitionRule>> colorTransitionRules()
    {
        BaseLayerParameter<ColorVector<ColorTransitionRule>> result;
        // The target color 0 has no effect as long as the duration is Never. It is still a valid
        // index, so shortening the duration alone already yields a usable rule.
        result.baseValue = allColors(ColorTransitionRule{Never, 0});
        // The layers are filled in a loop because setting baseValue does not reach them. Only the
        // value of each layer entry is written, whatever else the entry holds keeps its own
        // default.
        for (auto& layerValue : result.layerValues) {
            layerValue.value = result.baseValue;
        }
        return result;
    }
}

// Every tunable value of a simulation: the base, up to MAX_LAYERS layers and up to MAX_RADIATION_SOURCES
// radiation sources. The record is copied byte for byte into GPU constant memory, so it must stay trivially
// copyable with this member order and without pointers. Everything but the bookkeeping members is bound by
// the parameter specification (getSpec); generic code walks the specification instead of these members.
struct SimulationParameters
{
    // Bookkeeping of the locations: order number = place in the list the user sees (0 = base),
    // location id = stable identity across reordering.
    int32_t numLayers = 0;
    // Layers and sources are counted apart but numbered together, so the highest order number in
    // use is numLayers + numSources. Both counts also limit loops over the arrays below and must
    // not exceed MAX_LAYERS and MAX_RADIATION_SOURCES.
    int32_t numSources = 0;
    // The array index is the layer's index and the content its order number. LocationHelper
    // searches for the way back, from an order number to an index.
    int32_t layerOrderNumbers[MAX_LAYERS]{};
    int32_t sourceOrderNumbers[MAX_RADIATION_SOURCES]{};
    // Zeroed in full and not only up to the count, because the comparison below covers the unused
    // entries too.
    int32_t layerLocationIds[MAX_LAYERS]{};
    int32_t sourceLocationIds[MAX_RADIATION_SOURCES]{};

    // General
    BaseParameter<char[64]> projectName = {"<unnamed simulation>"};
    // Names are fixed arrays of 64 chars, which leaves room for 63 characters and the terminating
    // zero. A std::string would hold a pointer and break the byte-wise copy.
    LayerParameter<char[64]> layerName = {{"<unnamed>"}};
    SourceParameter<char[64]> sourceName = {{"<unnamed>"}};
    LayerParameter<float> layerOpacity = {{1.0f}};
    // Only the shares of the sources are kept here; the base gets what is left of 1, so sources at
    // 0.2 and 0.3 leave it 0.5. Change them through RadiationStrengthsService::setStrength, which
    // rebalances the others and respects the pins. Writing one directly shifts the base without
    // regard to its pin.
    PinnableSourceParameter<float> sourceRelativeStrength;

    // Visualization
    BaseLayerParameter<FloatColorRGB> backgroundColor = {{0.0f, 0.0f, 0.106f}, {{{0.0f, 0.0f, 0.0f}, true}}};
    BaseParameter<ColorVector<FloatColorRGB>> customizationColors = {SimulationParametersDefaults::customizationColors()};
    BaseParameter<ColorVector<int>> objectColoring = {SimulationParametersDefaults::allColors(1)};
    BaseParameter<float> glow = {0.3f};
    BaseParameter<bool> hardwareRayTracing = {true};
    BaseParameter<float> fluidIllumination = {0.25f};
    BaseParameter<bool> borderlessRendering = {false};
    BaseParameter<bool> gridLines = {false};
    BaseParameter<bool> markReferenceDomain = {true};
    SourceParameter<bool> showRadiationCenter = {{true}};
    SourceParameter<FloatColorRGB> sourceLightColor = {{{1.0f, 1.0f, 1.0f}}};
    SourceParameter<float> sourceLightBrightness = {{0.25f}};
    SourceParameter<float> sourceLightRange = {{150.0f}};
    SourceParameter<float> sourceShadowStrength = {{1.0f}};
    LayerParameter<bool> showForceField = {{true}};

    // Guided energy supply
    BaseParameter<float> externalEnergyAmount = {0.0f};
    BaseParameter<ColorVector<float>> externalEnergyInflowForConstructors = {SimulationParametersDefaults::allColors(50.0f)};
    BaseParameter<ColorVector<float>> externalEnergyInflowThresholdFactor = {SimulationParametersDefaults::allColors(0.0f)};
    BaseParameter<ColorVector<bool>> externalEnergyInflowOnlyForFirstOffspring = {SimulationParametersDefaults::allColors(false)};
    BaseParameter<ColorVector<float>> externalEnergyInflowForSpawningPoints = {SimulationParametersDefaults::allColors(50.0f)};
    BaseParameter<ColorVector<float>> externalEnergyInflowForSources = {SimulationParametersDefaults::allColors(100.0f)};
    BaseParameter<ColorVector<float>> externalEnergyBackflow = {SimulationParametersDefaults::allColors(0.0f)};
    // The largest finite float works as no limit by default. clampToSpec lowers it to the entry's
    // maximum unless the FloatSpec allows infinity.
    BaseParameter<float> externalEnergyBackflowLimit = {std::numeric_limits<float>::max()};

    // Location and shape
    LayerParameter<RealVector2D> layerPosition;
    LayerParameter<RealVector2D> layerVelocity;
    // The shape is a plain int, and the core radius and core size below are both stored whichever
    // shape is set. Switching the shape and back therefore loses neither.
    LayerParameter<int> layerShape;
    LayerParameter<float> layerCoreRadius = {{100.0f}};
    LayerParameter<RealVector2D> layerCoreSize = {{{100.0f, 100.0f}}};
    LayerParameter<float> layerFadeoutRadius = {{100.0f}};
    // As with the layers, radius and size of a source exist side by side, independent of the
    // shape.
    SourceParameter<int> sourceShape;
    SourceParameter<float> sourceRadius = {{1.0f}};
    SourceParameter<RealVector2D> sourceSize = {{{30.0f, 60.0f}}};
    SourceParameter<RealVector2D> sourcePosition;
    SourceParameter<RealVector2D> sourceVelocity;

    // Force field
    EnableableLayerParameter<int> forceFieldType;
    // The settings of the radial, central, linear and Perlin fields all have their own members, so
    // a change of forceFieldType leaves the values of the other kinds as they were.
    LayerParameter<int> radialForceFieldOrientation;
    LayerParameter<float> radialForceFieldStrength = {{0.001f}};
    LayerParameter<float> radialForceFieldDriftAngle;
    LayerParameter<float> centralForceFieldStrength = {{0.05f}};
    LayerParameter<float> linearForceFieldAngle;
    LayerParameter<float> linearForceFieldStrength = {{0.0001f}};
    LayerParameter<float> perlinForceFieldStrength = {{0.001f}};
    LayerParameter<float> perlinForceFieldSpatialStructureSize = {{100.0f}};
    LayerParameter<float> perlinForceFieldTemporalStructureSize = {{10000.0f}};

    // Physics: Motion
    BaseParameter<float> timestepSize = {1.0f};
    BaseParameter<float> smoothingLength = {0.8f};
    BaseParameter<float> viscosity = {0.1f};
    BaseParameter<float> pressure = {0.1f};
    // A single value in the braces is the one for the base. To give the layers a default as well,
    // use the longer form seen at backgroundColor or a helper such as colorTransitionRules.
    BaseLayerParameter<float> friction = {0.001f};
    BaseParameter<float> innerFriction = {0.6f};
    BaseLayerParameter<float> rigidityOfSolids = {0.0f};

    // Physics: Thresholds
    BaseParameter<float> maxVelocity = {2.0f};
    BaseLayerParameter<ColorVector<float>> maxForce = {SimulationParametersDefaults::allColors(0.8f)};
    BaseParameter<float> minDistance = {0.3f};
    BaseParameter<ColorVector<float>> maxDistance = {SimulationParametersDefaults::allColors(3.6f)};
    BaseLayerParameter<float> fusionVelocity = {0.1f};

    // Radiation
    PinBaseParameter baseRelativeStrengthPinned;
    LayerParameter<bool> disableRadiationSources;
    BaseLayerParameter<ColorVector<float>> radiationAbsorptionFactor = {SimulationParametersDefaults::allColors(1.0f)};
    BaseLayerParameter<ColorVector<float>> radiationType1Strength = {SimulationParametersDefaults::allColors(0.0f)};
    BaseParameter<ColorVector<int>> radiationType1MinimumAge = {SimulationParametersDefaults::allColors(0)};
    BaseParameter<ColorVector<float>> radiationType2Strength = {SimulationParametersDefaults::allColors(0.0f)};
    BaseParameter<ColorVector<float>> radiationType2Threshold = {SimulationParametersDefaults::allColors(500.0f)};
    BaseParameter<ColorVector<float>> minimumSplitEnergy = {SimulationParametersDefaults::allColors(50.0f)};
    EnableableSourceParameter<float> sourceRadiationAngle;

    // Cell life cycle
    BaseParameter<ColorVector<int>> maxCellAge = {SimulationParametersDefaults::allColors(SimulationParametersDefaults::Never)};
    // Starts at Never like maxCellAge. Such a value survives clampToSpec only if the IntSpec sets
    // infinity or has a maximum just as large; otherwise it is cut to spec.max.
    BaseParameter<ColorVector<int>> maxFreeCellAge = {SimulationParametersDefaults::allColors(SimulationParametersDefaults::Never)};
    BaseLayerParameter<ColorVector<float>> minCellEnergy = {SimulationParametersDefaults::allColors(50.0f)};
    // The record enforces no relation between its members, such as this 100 staying above the 50
    // of minCellEnergy. Where one value must not fall below another, the FloatSpec names a
    // lower-bound member, and clamping then raises the value color by color.
    BaseParameter<ColorVector<float>> normalCellEnergy = {SimulationParametersDefaults::allColors(100.0f)};
    BaseLayerParameter<ColorVector<float>> dyingCellDecayRate = {SimulationParametersDefaults::allColors(0.001f)};
    BaseParameter<bool> energyToCellFreeTransformation = {false};

    // Cell construction, spawning points, mutations
    BaseParameter<ColorVector<float>> constructorConnectionDistance = {SimulationParametersDefaults::allColors(3.5f)};
    BaseParameter<int> genomeUptakeInterval = {10000};
    BaseParameter<float> newLineageThreshold = {0.25f};

    // Meta-mutations: Properties
    BaseParameter<float> neuronSigma = {0.0f};
    // The sigma members from neuronSigma to swapGeneSigma all start at 0, so a new record has none
    // of them set.
    BaseParameter<float> connectionSigma = {0.0f};
    BaseParameter<float> cellTypePropertySigma = {0.0f};
    BaseParameter<float> constructorSigma = {0.0f};
    BaseParameter<float> geometrySigma = {0.0f};

    // Meta-mutations: Cell identity
    BaseParameter<float> cellTypeSigma = {0.0f};
    BaseParameter<float> cellTypeModeSigma = {0.0f};
    BaseParameter<float> voidSigma = {0.0f};
    BaseParameter<float> customizationSigma = {0.0f};
    // A color paired with itself starts as false, every other pair as true.
    BaseParameter<ColorMatrix<bool>> customizationTransitionMatrix = {SimulationParametersDefaults::allColorPairsExceptSame()};

    // Meta-mutations: Gene structure
    BaseParameter<float> addNodeSigma = {0.0f};
    BaseParameter<float> deleteNodeSigma = {0.0f};
    BaseParameter<float> extendGeneSigma = {0.0f};
    BaseParameter<float> trimGeneSigma = {0.0f};
    BaseParameter<float> copyNodeSectionSigma = {0.0f};
    BaseParameter<float> moveNodeSectionSigma = {0.0f};
    BaseParameter<float> rollOutGeneSigma = {0.0f};
    BaseParameter<float> compactGeneSigma = {0.0f};

    // Meta-mutations: Genome structure
    BaseParameter<float> addGeneSigma = {0.0f};
    BaseParameter<float> duplicateGeneSigma = {0.0f};
    BaseParameter<float> deleteGeneSigma = {0.0f};
    BaseParameter<float> swapGeneSigma = {0.0f};

    // Cell type: Attacker
    BaseLayerParameter<ColorVector<float>> attackerEnergyCost = {SimulationParametersDefaults::allColors(0.0f)};
    // Unlike customizationTransitionMatrix, this starts with the same value for all pairs, a color
    // with itself included. It also exists for each layer and not just for the base.
    BaseLayerParameter<ColorMatrix<float>> attackerFoodChainColorMatrix = {SimulationParametersDefaults::allColorPairs(1.0f)};
    BaseParameter<ColorVector<float>> attackerSameLineageProtection = {SimulationParametersDefaults::allColors(0.0f)};
    BaseLayerParameter<float> attackerSizeProtection = {0.0f};
    BaseParameter<float> attackerStrength = {0.05f};
    BaseParameter<ColorVector<float>> attackerRadius = {SimulationParametersDefaults::allColors(2.0f)};

    // Cell type: Digestor, Defender, Injector
    BaseParameter<ColorVector<float>> digestorMaxRawEnergyConductivity = {SimulationParametersDefaults::allColors(3.0f)};
    BaseParameter<ColorVector<float>> digestorMaxRawEnergyConversion = {SimulationParametersDefaults::allColors(0.1f)};
    BaseParameter<ColorVector<float>> defenderAntiAttackerStrength = {SimulationParametersDefaults::allColors(0.5f)};
    BaseParameter<ColorVector<float>> defenderAntiInjectorStrength = {SimulationParametersDefaults::allColors(0.5f)};
    BaseParameter<ColorVector<float>> injectorEnergyCost = {SimulationParametersDefaults::allColors(250.0f)};
    BaseParameter<ColorVector<float>> injectorRadius = {SimulationParametersDefaults::allColors(3.0f)};

    // Cell type: Muscle, Sensor, Reconnector, Detonator
    BaseParameter<ColorVector<float>> muscleEnergyCost = {SimulationParametersDefaults::allColors(0.0f)};
    BaseParameter<ColorVector<float>> muscleMovementAcceleration = {SimulationParametersDefaults::allColors(1.0f)};
    BaseParameter<ColorVector<float>> muscleCrawlingAcceleration = {SimulationParametersDefaults::allColors(1.0f)};
    BaseParameter<ColorVector<float>> muscleBendingAcceleration = {SimulationParametersDefaults::allColors(1.0f)};
    BaseParameter<ColorVector<float>> sensorRadius = {SimulationParametersDefaults::allColors(255.0f)};
    BaseParameter<ColorVector<float>> reconnectorRadius = {SimulationParametersDefaults::allColors(2.0f)};
    BaseParameter<ColorVector<float>> detonatorBlastRadius = {SimulationParametersDefaults::allColors(10.0f)};
    BaseParameter<ColorVector<float>> detonatorChainExplosionProbability = {SimulationParametersDefaults::allColors(0.2f)};

    // Object color transition rules (expert group)
    ExpertToggle colorTransitionRulesToggle;
    // Taken whole from the helper instead of from a braced base value, so that the layers start
    // with Never too and not with the wrapper's own default.
    BaseLayerParameter<ColorVector<ColorTransitionRule>> colorTransitionRules = SimulationParametersDefaults::colorTransitionRules();

    // Compares member by member and the bookkeeping arrays in full length. Two records with the
    // same layers differ if an unused entry still holds an old order number or location id, so
    // clear such entries when a location is removed.
    bool operator==(SimulationParameters const&) const = default;

    // The one read-only specification of the members above, built on first use (thread-safe).
    static ParametersSpec const& getSpec();
};

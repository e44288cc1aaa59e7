/*
 * Keeps the host's parameter record in step with a running simulation, in two directions. When new
 * parameters arrive, they form the result, and positions already reached by moving layers and
 * sources may be carried over from the current record. After a time step, the record in the
 * settings is changed in place: sources and layers advance, then the external energy amount may be
 * overwritten with the device's value. The service holds no state of its own, so both paths depend
 * entirely on the records passed in.
 */
#include "Engine/Impl/SimulationParametersUpdateService.h"

#include <algorithm>
#include <cmath>

#include "Engine/Impl/DeviceCopy.h"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"

namespace
{
    // Velocities up to this are treated as resting, so rounding noise does not move a location.
    constexpr float MIN_VELOCITY = 1e-4f;

    // The axes are decided separately, by the velocity in the current record: with (0.5, 0), x
    // keeps its reached position and y stays as newly set.
    void keepPositionOfMovingAxes(RealVector2D& result, RealVector2D const& currentPosition, RealVector2D const& currentVelocity)
    {
        if (currentVelocity.x != 0) {
            result.x = currentPosition.x;
        }
        if (currentVelocity.y != 0) {
            result.y = currentPosition.y;
        }
    }

    // The threshold applies to the velocity, not to the distance covered: 0.00005 moves nothing
    // however large the time step is.
    bool move(RealVector2D& position, RealVector2D const& velocity, float timestepSize, WorldGeometry const& geometry)
    {
        auto moved = false;
        if (std::abs(velocity.x) > MIN_VELOCITY) {
            position.x += velocity.x * timestepSize;
            moved = true;
        }
        if (std::abs(velocity.y) > MIN_VELOCITY) {
            position.y += velocity.y * timestepSize;
            moved = true;
        }
        float2 corrected{position.x, position.y};
        geometry.correctPosition(corrected);
        position = {corrected.x, corrected.y};
        return moved;
    }
}

SimulationParametersUpdateService& SimulationParametersUpdateService::get()
{
    static SimulationParametersUpdateService instance;
    return instance;
}

SimulationParameters SimulationParametersUpdateService::integrateChanges(
    SimulationParameters const& currentParameters,
    SimulationParameters const& newParameters,
    SimulationParametersUpdateConfig updateConfig) const
{
    auto result = newParameters;
    if (updateConfig != SimulationParametersUpdateConfig_AllExceptChangingPositions) {
        return result;
    }
    // Entries are matched by index, and only those present in both records. Going from 2 layers to
    // 3, the third keeps its new position.
    auto numLayers = std::min(currentParameters.numLayers, newParameters.numLayers);
    for (int i = 0; i < numLayers; ++i) {
        keepPositionOfMovingAxes(
            result.layerPosition.layerValues[i], currentParameters.layerPosition.layerValues[i], currentParameters.layerVelocity.layerValues[i]);
    }
    auto numSources = std::min(currentParameters.numSources, newParameters.numSources);
    for (int i = 0; i < numSources; ++i) {
        keepPositionOfMovingAxes(
            result.sourcePosition.sourceValues[i], currentParameters.sourcePosition.sourceValues[i], currentParameters.sourceVelocity.sourceValues[i]);
    }
    return result;
}

bool SimulationParametersUpdateService::updateAfterTimestep(SimulationSettings& settings, SimulationData const& data, bool worldHasSpawningPoints) const
{
    auto& parameters = settings.simulationParameters;
    WorldGeometry geometry;
    geometry.init(settings.worldSize.x, settings.worldSize.y);
    auto timestepSize = parameters.timestepSize.baseValue;

    auto changed = false;
    for (int i = 0; i < parameters.numSources; ++i) {
        // The non-short-circuiting |= matters here: with ||, the first moved source would stop the
        // later ones from being moved.
        changed |= move(parameters.sourcePosition.sourceValues[i], parameters.sourceVelocity.sourceValues[i], timestepSize, geometry);
    }
    for (int i = 0; i < parameters.numLayers; ++i) {
        changed |= move(parameters.layerPosition.layerValues[i], parameters.layerVelocity.layerValues[i], timestepSize, geometry);
    }

    auto const& backflow = parameters.externalEnergyBackflow.baseValue.values;
    auto anyBackflow = std::any_of(std::begin(backflow), std::end(backflow), [](float value) { return value > 0; });
    // The test uses the host's amount before it is overwritten. Once the value is read, a change
    // is reported without comparing old and new.
    if (worldHasSpawningPoints || parameters.externalEnergyAmount.baseValue > 0 || anyBackflow) {
        parameters.externalEnergyAmount.baseValue = static_cast<float>(readDeviceValue(data.externalEnergy));
        changed = true;
    }
    return changed;
}

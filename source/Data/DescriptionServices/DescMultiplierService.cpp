#include "DescMultiplierService.h"

#include <cmath>

#include "Base/NumberGenerator.h"

#include "DescEditService.h"
#include "OccupancyMap.h"

namespace
{
    // Cell and distance of the overlap test: a 5 x 5 neighbourhood of grid cells.
    constexpr float OverlapDistance = 2.0f;
    constexpr int MaxAttemptsPerCopy = 200;

    void recordObjects(OccupancyMap& occupancyMap, WorldSpace const& space, ContentDesc const& content)
    {
        for (auto const& object : content._objects) {
            auto const wrapped = space.correctPosition(object._pos);
            occupancyMap[{static_cast<int32_t>(wrapped.x), static_cast<int32_t>(wrapped.y)}].emplace_back(object._pos);
        }
    }

    bool overlaps(OccupancyMap const& occupancyMap, WorldSpace const& space, ContentDesc const& content)
    {
        for (auto const& object : content._objects) {
            if (DescEditService::get().isSpaceOccupied(occupancyMap, space, space.correctPosition(object._pos), OverlapDistance)) {
                return true;
            }
        }
        return false;
    }

    float drawFloat(double min, double max)
    {
        return static_cast<float>(NumberGenerator::get().getRandomReal(min, max));
    }
}

DescMultiplierService& DescMultiplierService::get()
{
    static DescMultiplierService instance;
    return instance;
}

ContentDesc DescMultiplierService::createGridCopies(ContentDesc const& source, GridMultiplyParameters const& parameters) const
{
    auto& editService = DescEditService::get();
    ContentDesc result;
    for (int32_t i = 0; i < parameters._horizontalNumber; ++i) {
        for (int32_t j = 0; j < parameters._verticalNumber; ++j) {
            auto const fi = static_cast<float>(i);
            auto const fj = static_cast<float>(j);
            auto copy = source;
            editService.translate(copy, {fi * parameters._horizontalDistance, fj * parameters._verticalDistance});
            editService.rotate(copy, fi * parameters._horizontalAngleInc + fj * parameters._verticalAngleInc);
            editService.addVelocity(
                copy,
                {fi * parameters._horizontalVelXinc + fj * parameters._verticalVelXinc, fi * parameters._horizontalVelYinc + fj * parameters._verticalVelYinc},
                fi * parameters._horizontalAngularVelInc + fj * parameters._verticalAngularVelInc);
            result.add(std::move(copy), true);
        }
    }
    return result;
}

DescMultiplierService::RandomMultiplyResult
DescMultiplierService::createRandomCopies(ContentDesc const& source, RandomMultiplyParameters const& parameters) const
{
    auto& editService = DescEditService::get();
    OccupancyMap occupancyMap;
    WorldSpace const space(parameters._worldSize);
    if (parameters._overlappingCheck) {
        recordObjects(occupancyMap, space, source);
    }

    RandomMultiplyResult result{._content = source, ._overlapFree = true};
    for (int32_t copyIndex = 0; copyIndex < parameters._number; ++copyIndex) {
        ContentDesc copy;
        for (int attempt = 0;; ++attempt) {
            copy = source;
            auto const x = drawFloat(0, parameters._worldSize.x);
            auto const y = drawFloat(0, parameters._worldSize.y);
            editService.translate(copy, {x, y});

            auto const angle = std::trunc(drawFloat(parameters._minAngle, parameters._maxAngle));
            editService.rotate(copy, angle);

            auto const angularVelocity = drawFloat(parameters._minAngularVel, parameters._maxAngularVel);
            auto const velX = drawFloat(parameters._minVelX, parameters._maxVelX);
            auto const velY = drawFloat(parameters._minVelY, parameters._maxVelY);
            editService.addVelocity(copy, {velX, velY}, angularVelocity);

            if (!parameters._overlappingCheck || !overlaps(occupancyMap, space, copy)) {
                break;
            }
            // After the first copy that found no place, later copies are not worth the attempts either.
            if (attempt >= MaxAttemptsPerCopy - 1 || !result._overlapFree) {
                result._overlapFree = false;
                break;
            }
        }
        if (parameters._overlappingCheck) {
            recordObjects(occupancyMap, space, copy);
        }
        result._content.add(std::move(copy), true);
    }
    return result;
}

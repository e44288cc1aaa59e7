#include "DescEditService.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>
#include <vector>

#include "Base/Math.h"

namespace
{
    // The circular mean of all positions on the torus, where a selection that wraps around the border has its
    // middle; the engine takes its positions as the images nearest to it.
    RealVector2D calcCircularMean(ContentDesc const& content, IntVector2D const& worldSize)
    {
        double sumCosX = 0;
        double sumSinX = 0;
        double sumCosY = 0;
        double sumSinY = 0;
        auto const width = static_cast<double>(worldSize.x);
        auto const height = static_cast<double>(worldSize.y);
        forEachPosition(content, [&](RealVector2D const& pos) {
            auto const alphaX = 2 * std::numbers::pi * pos.x / width;
            auto const alphaY = 2 * std::numbers::pi * pos.y / height;
            sumCosX += std::cos(alphaX);
            sumSinX += std::sin(alphaX);
            sumCosY += std::cos(alphaY);
            sumSinY += std::sin(alphaY);
        });
        auto x = std::atan2(sumSinX, sumCosX) * width / (2 * std::numbers::pi);
        auto y = std::atan2(sumSinY, sumCosY) * height / (2 * std::numbers::pi);
        return {static_cast<float>(x < 0 ? x + width : x), static_cast<float>(y < 0 ? y + height : y)};
    }

    // Every position at its image nearest to the mean; a connected structure in one piece from its object
    // nearest to the mean, so that a structure across the border turns as the body it is.
    void flattenAround(ContentDesc& content, RealVector2D const& mean, IntVector2D const& worldSize)
    {
        WorldSpace const space(worldSize);
        forEachPosition(content, [&](RealVector2D& pos) { pos += space.periodicOffset(mean, pos); });

        std::vector<size_t> roots(content._objects.size());
        for (size_t index = 0; index < roots.size(); ++index) {
            roots[index] = index;
        }
        auto distanceToMean = [&](size_t index) { return Math::length(content._objects[index]._pos - mean); };
        std::ranges::stable_sort(roots, [&](size_t a, size_t b) { return distanceToMean(a) < distanceToMean(b); });

        std::unordered_map<uint64_t, size_t> indexById;
        for (size_t index = 0; index < content._objects.size(); ++index) {
            indexById.emplace(content._objects[index]._id, index);
        }
        std::vector<bool> placed(content._objects.size(), false);
        std::vector<size_t> front;
        for (auto const root : roots) {
            if (placed[root]) {
                continue;
            }
            placed[root] = true;
            front.assign(1, root);
            while (!front.empty()) {
                auto const& object = content._objects[front.back()];
                front.pop_back();
                for (auto const& connection : object._connections) {
                    auto const neighborIndex = indexById.find(connection._objectId);
                    if (neighborIndex == indexById.end() || placed[neighborIndex->second]) {
                        continue;
                    }
                    placed[neighborIndex->second] = true;
                    auto& neighbor = content._objects[neighborIndex->second];
                    neighbor._pos += space.periodicOffset(object._pos, neighbor._pos);
                    front.emplace_back(neighborIndex->second);
                }
            }
        }
    }
}

void DescEditService::setRotationVelocities(ContentDesc& content, float angularVelocity, IntVector2D const& worldSize) const
{
    if (content._objects.empty()) {
        return;
    }
    // The engine takes the selection in no fixed order; ordered by id, the same world always gives the same
    // answer, also for a structure that reaches around the whole torus and has no one flattened form.
    // Only the positions are moved: creatures and genomes are left out of the copy.
    ContentDesc flattened;
    flattened._objects = content._objects;
    flattened._energies = content._energies;
    flattened._spawningPoints = content._spawningPoints;
    std::ranges::sort(flattened._objects, {}, &ObjectDesc::_id);
    std::ranges::sort(flattened._energies, {}, &EnergyDesc::_id);
    flattenAround(flattened, calcCircularMean(flattened, worldSize), worldSize);
    auto const center = getCenter(flattened);
    std::unordered_map<uint64_t, RealVector2D> flattenedPositions;
    for (auto const& object : flattened._objects) {
        flattenedPositions.emplace(object._id, object._pos);
    }
    for (auto& object : content._objects) {
        object._vel = Math::velocityWithRotation(flattenedPositions.at(object._id) - center, {0, 0}, static_cast<double>(angularVelocity));
    }
}

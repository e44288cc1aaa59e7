#include "DescMultiplierService.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "Base/Math.h"
#include "Base/NumberGenerator.h"
#include "Base/StringHelper.h"

#include "DescEditService.h"
#include "PlacementGrid.h"

namespace
{
    // An object of a copy closer than this to an object of the source or of an earlier copy overlaps it.
    constexpr float OverlapDistance = 2.0f;
    constexpr int MaxAttemptsPerCopy = 200;
    // The overlap tests of one call look at up to this many positions per object of the result, plus one
    // per attempt of the copies, so that a large selection costs a few times what building it costs, not up
    // to MaxAttemptsPerCopy times.
    constexpr uint64_t TestWorkPerResultObject = 32;

    float drawFloat(double min, double max)
    {
        return static_cast<float>(NumberGenerator::get().getRandomReal(min, max));
    }

    // Where one draw puts the source: shifted, turned about its shifted centre, with added velocities.
    struct RandomPlacement
    {
        RealVector2D sourceCenter;
        RealVector2D shift;
        Matrix2D rotation;
        RealVector2D velocity;
        float angularVelocity = 0;

        RealVector2D place(RealVector2D const& position) const { return sourceCenter + shift + Math::applyMatrix(rotation, position - sourceCenter); }
    };

    RandomPlacement drawPlacement(DescMultiplierService::RandomMultiplyParameters const& parameters, RealVector2D const& sourceCenter)
    {
        RandomPlacement result;
        result.sourceCenter = sourceCenter;
        auto const x = drawFloat(0, parameters._worldSize.x);
        auto const y = drawFloat(0, parameters._worldSize.y);
        result.shift = {x, y};
        result.rotation = Math::calcRotationMatrix(std::trunc(drawFloat(parameters._minAngle, parameters._maxAngle)));
        result.angularVelocity = drawFloat(parameters._minAngularVel, parameters._maxAngularVel);
        auto const velX = drawFloat(parameters._minVelX, parameters._maxVelX);
        auto const velY = drawFloat(parameters._minVelY, parameters._maxVelY);
        result.velocity = {velX, velY};
        return result;
    }

    ContentDesc createCopy(ContentDesc const& source, RandomPlacement const& placement)
    {
        auto result = source;
        forEachPosition(result, [&](RealVector2D& position) { position = placement.place(position); });
        DescEditService::get().addVelocity(result, placement.velocity, placement.angularVelocity);
        return result;
    }

    enum class PlacementTest
    {
        Free,
        Overlapping,
        OutOfWork,
    };

    PlacementTest
    testPlacement(PlacementGrid const& grid, WorldSpace const& space, ContentDesc const& source, RandomPlacement const& placement, uint64_t& workLeft)
    {
        for (auto const& object : source._objects) {
            uint64_t work = 1;
            auto const occupied = grid.isOccupied(space.correctPosition(placement.place(object._pos)), work);
            if (work >= workLeft) {
                workLeft = 0;
                return PlacementTest::OutOfWork;
            }
            workLeft -= work;
            if (occupied) {
                return PlacementTest::Overlapping;
            }
        }
        return PlacementTest::Free;
    }

    void recordObjects(PlacementGrid& grid, WorldSpace const& space, ContentDesc const& content)
    {
        for (auto const& object : content._objects) {
            grid.record(space.correctPosition(object._pos));
        }
    }

    // Objects of the source that lie the overlap distance or more apart never share a square of
    // countRoomForCopies, wherever a copy lies and however it is turned, as long as none of them can meet
    // another across the wrap: so they are taken from a part of the source whose diagonal leaves the overlap
    // distance to the world's narrower side. Every copy covers at least as many squares as such a set holds,
    // which is found greedily, row by row, so that the count does not depend on the order of the objects.
    uint64_t countSquaresCoveredByEveryCopy(ContentDesc const& source, IntVector2D const& worldSize)
    {
        auto const side = (static_cast<float>(std::min(worldSize.x, worldSize.y)) - OverlapDistance) / std::sqrt(2.0f);
        if (!(side > 0)) {
            return 1;
        }
        RealVector2D lowest = source._objects.front()._pos;
        for (auto const& object : source._objects) {
            lowest = {std::min(lowest.x, object._pos.x), std::min(lowest.y, object._pos.y)};
        }
        std::vector<RealVector2D> positions;
        for (auto const& object : source._objects) {
            auto const position = object._pos - lowest;
            if (position.x <= side && position.y <= side) {
                positions.emplace_back(position);
            }
        }
        std::sort(positions.begin(), positions.end(), [](auto const& a, auto const& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); });
        auto const gridSide = static_cast<int>(std::ceil(side)) + 1;
        PlacementGrid apart({gridSide, gridSide}, OverlapDistance, positions.size());
        uint64_t result = 0;
        uint64_t work = 0;
        for (auto const& position : positions) {
            if (!apart.isOccupied(position, work)) {
                apart.record(position);
                ++result;
            }
        }
        return std::max<uint64_t>(result, 1);
    }

    // Any two positions in a square of this side are closer than the overlap distance (its diagonal is 1.89).
    // So a copy cannot put an object into a square that holds an object of the source, and no two copies can
    // share a square: the squares free of the source hold at most as many copies as each copy covers squares.
    // Counts up to `wanted` only, which spares the count where the world is plainly large enough.
    uint64_t countRoomForCopies(ContentDesc const& source, WorldSpace const& space, IntVector2D const& worldSize, uint64_t wanted)
    {
        auto const side = OverlapDistance / 1.5f;
        auto const columns = static_cast<uint64_t>(std::ceil(static_cast<float>(worldSize.x) / side));
        auto const rows = static_cast<uint64_t>(std::ceil(static_cast<float>(worldSize.y) / side));
        auto const squares = columns * rows;
        auto const squaresPerCopy = countSquaresCoveredByEveryCopy(source, worldSize);
        if (squares >= source._objects.size() + wanted * squaresPerCopy) {
            return wanted;
        }
        std::vector<uint64_t> occupied;
        occupied.reserve(source._objects.size());
        for (auto const& object : source._objects) {
            auto const wrapped = space.correctPosition(object._pos);
            auto const column = std::min(columns - 1, static_cast<uint64_t>(wrapped.x / static_cast<float>(worldSize.x) * static_cast<float>(columns)));
            auto const row = std::min(rows - 1, static_cast<uint64_t>(wrapped.y / static_cast<float>(worldSize.y) * static_cast<float>(rows)));
            occupied.emplace_back(row * columns + column);
        }
        std::sort(occupied.begin(), occupied.end());
        auto const numOccupied = static_cast<uint64_t>(std::unique(occupied.begin(), occupied.end()) - occupied.begin());
        return std::min(wanted, (squares - numOccupied) / squaresPerCopy);
    }

    void checkRoomForCopies(ContentDesc const& source, WorldSpace const& space, IntVector2D const& worldSize, int32_t copies)
    {
        auto const wanted = static_cast<uint64_t>(copies);
        auto const room = countRoomForCopies(source, space, worldSize, wanted);
        if (room < wanted) {
            throw std::invalid_argument(
                "Without overlaps, the world of " + std::to_string(worldSize.x) + " x " + std::to_string(worldSize.y) + " has room for at most "
                + StringHelper::formatCount(room, "copy", "copies") + " of the selection, not " + StringHelper::formatInteger(wanted, ',')
                + ". Ask for fewer copies or leave out the overlap check.");
        }
    }

    uint64_t countEntities(ContentDesc const& content)
    {
        return content._objects.size() + content._energies.size();
    }
}

std::string DescMultiplierService::RandomMultiplyResult::describeUnplacedCopies(int32_t copies) const
{
    if (isOverlapFree()) {
        return {};
    }
    if (copies == 1) {
        return "The copy found no place without overlapping the original selection and overlaps it.";
    }
    auto const numApart = static_cast<uint64_t>(std::max(copies - _numCopiesWithoutPlace, 0));
    return "Placed " + StringHelper::formatInteger(numApart, ',') + " of the " + StringHelper::formatCount(copies, "copy", "copies")
        + " without overlapping the original selection or each other; " + StringHelper::formatInteger(static_cast<uint64_t>(_numCopiesWithoutPlace), ',')
        + " found no such place and overlap.";
}

DescMultiplierService& DescMultiplierService::get()
{
    static DescMultiplierService instance;
    return instance;
}

void DescMultiplierService::checkResultSize(uint64_t sourceEntities, GridMultiplyParameters const& parameters) const
{
    checkResultSize(sourceEntities, static_cast<float>(parameters._horizontalNumber) * static_cast<float>(parameters._verticalNumber));
}

void DescMultiplierService::checkResultSize(uint64_t sourceEntities, RandomMultiplyParameters const& parameters) const
{
    checkResultSize(sourceEntities, static_cast<float>(parameters._number) + 1.0f);
}

// The factor is a float so that huge requests cannot overflow.
void DescMultiplierService::checkResultSize(uint64_t sourceEntities, float factor) const
{
    auto const product = static_cast<double>(std::max(factor, 0.0f)) * static_cast<double>(sourceEntities);
    if (!(product <= static_cast<double>(MaxResultEntities))) {
        throw std::invalid_argument(
            "This would result in about " + StringHelper::formatEstimatedCount(product) + " objects, but at most "
            + StringHelper::formatInteger(MaxResultEntities, ',') + " are allowed per command.");
    }
}

ContentDesc DescMultiplierService::createGridCopies(ContentDesc const& source, GridMultiplyParameters const& parameters) const
{
    checkResultSize(countEntities(source), parameters);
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
    checkResultSize(countEntities(source), parameters);
    RandomMultiplyResult result{._content = source, ._numCopiesWithoutPlace = 0};
    auto const copies = std::max(parameters._number, 0);
    if (copies == 0) {
        return result;
    }
    auto const numEntities = source._objects.size() + source._energies.size() + source._spawningPoints.size();
    auto const sourceCenter = numEntities > 0 ? DescEditService::get().getCenter(source) : RealVector2D();

    WorldSpace const space(parameters._worldSize);
    auto const resultObjects = source._objects.size() * (static_cast<uint64_t>(copies) + 1);
    auto const testing = parameters._overlappingCheck && !source._objects.empty();
    std::optional<PlacementGrid> grid;
    uint64_t workLeft = TestWorkPerResultObject * resultObjects + static_cast<uint64_t>(MaxAttemptsPerCopy) * static_cast<uint64_t>(copies);
    if (testing) {
        checkRoomForCopies(source, space, parameters._worldSize, copies);
        grid.emplace(parameters._worldSize, OverlapDistance, resultObjects);
        recordObjects(*grid, space, source);
    }

    for (int32_t copyIndex = 0; copyIndex < copies; ++copyIndex) {
        auto placement = drawPlacement(parameters, sourceCenter);
        if (testing) {
            // An equal share of what is left, so that a copy that finds no place leaves the later ones theirs;
            // what a copy does not spend goes back to them.
            auto share = workLeft / static_cast<uint64_t>(copies - copyIndex);
            workLeft -= share;
            for (int attempt = 1;; ++attempt) {
                auto const outcome = testPlacement(*grid, space, source, placement, share);
                if (outcome == PlacementTest::Free) {
                    break;
                }
                if (outcome == PlacementTest::OutOfWork || attempt == MaxAttemptsPerCopy) {
                    ++result._numCopiesWithoutPlace;
                    break;
                }
                placement = drawPlacement(parameters, sourceCenter);
            }
            workLeft += share;
        }
        auto copy = createCopy(source, placement);
        if (testing) {
            recordObjects(*grid, space, copy);
        }
        result._content.add(std::move(copy), true);
    }
    return result;
}

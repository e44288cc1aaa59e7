#pragma once

#include <cstdint>
#include <string>

#include "Base/Vector2D.h"
#include "Data/Description/ContentDesc.h"

// Turns a selected piece of the world into many copies, in a grid or at random places; every copy gets
// fresh ids with its inner references remapped.
class DescMultiplierService
{
public:
    struct GridMultiplyParameters
    {
        int32_t _horizontalNumber = 0;  // the source's place included
        float _horizontalDistance = 0;
        float _horizontalAngleInc = 0;
        float _horizontalVelXinc = 0;
        float _horizontalVelYinc = 0;
        float _horizontalAngularVelInc = 0;
        int32_t _verticalNumber = 0;  // the source's place included
        float _verticalDistance = 0;
        float _verticalAngleInc = 0;
        float _verticalVelXinc = 0;
        float _verticalVelYinc = 0;
        float _verticalAngularVelInc = 0;
    };

    struct RandomMultiplyParameters
    {
        int32_t _number = 0;  // copies added to the source
        float _minAngle = 0;
        float _maxAngle = 0;
        float _minVelX = 0;
        float _maxVelX = 0;
        float _minVelY = 0;
        float _maxVelY = 0;
        float _minAngularVel = 0;
        float _maxAngularVel = 0;
        bool _overlappingCheck = false;  // keep a distance of 2 from the source's and earlier copies' objects
        IntVector2D _worldSize;
    };

    struct RandomMultiplyResult
    {
        ContentDesc _content;  // the source followed by the copies
        // With the overlap check, the copies that found no place apart from the source and the earlier copies;
        // they lie where their last draw put them.
        int32_t _numCopiesWithoutPlace = 0;

        bool isOverlapFree() const { return _numCopiesWithoutPlace == 0; }
        // How many of the copies lie apart and how many found no place; empty when all lie apart.
        std::string describeUnplacedCopies(int32_t copies) const;
    };

    // Larger results would stall the engine for too long and may exhaust its arrays.
    static uint64_t constexpr MaxResultEntities = 1000000;

    static DescMultiplierService& get();

    // Refuse (std::invalid_argument) a multiplication whose result would hold more than MaxResultEntities
    // objects and energy particles, before anything is built. sourceEntities counts both of the source; the
    // random multiplier's result holds the source and its copies.
    void checkResultSize(uint64_t sourceEntities, GridMultiplyParameters const& parameters) const;
    void checkResultSize(uint64_t sourceEntities, RandomMultiplyParameters const& parameters) const;

    // Both refuse a result beyond MaxResultEntities as checkResultSize does.
    // The copy at (0, 0) takes the source's place; the source itself is not part of the result.
    ContentDesc createGridCopies(ContentDesc const& source, GridMultiplyParameters const& parameters) const;
    // With the overlap check, copies that cannot all lie apart in the world, counted by the squares that the
    // source's shape covers wherever it lies, are refused (std::invalid_argument) before any is built, and each
    // copy's place is tested before the copy is built. The tests of one call look at a number of objects in
    // proportion to the result, shared out among the copies so that each is tested; a copy that finds no place
    // within its attempts and its share lies where its last draw puts it and is counted.
    RandomMultiplyResult createRandomCopies(ContentDesc const& source, RandomMultiplyParameters const& parameters) const;

private:
    DescMultiplierService() = default;

    void checkResultSize(uint64_t sourceEntities, float factor) const;
};

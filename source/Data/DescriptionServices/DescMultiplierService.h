#pragma once

#include <cstdint>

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
        bool _overlapFree = true;
    };

    static DescMultiplierService& get();

    // The copy at (0, 0) takes the source's place; the source itself is not part of the result.
    ContentDesc createGridCopies(ContentDesc const& source, GridMultiplyParameters const& parameters) const;
    RandomMultiplyResult createRandomCopies(ContentDesc const& source, RandomMultiplyParameters const& parameters) const;

private:
    DescMultiplierService() = default;
};

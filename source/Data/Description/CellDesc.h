#pragma once

#include <cstdint>
#include <optional>

#include "Base/Vector2D.h"
#include "CellTypeDescs.h"
#include "ConstructorDesc.h"
#include "DescriptionEnums.h"
#include "NeuralActivityDesc.h"
#include "NeuralNetDesc.h"

// A cell: an object that belongs to a creature.
struct CellDesc
{
    // Keeps the cell alive and pays for construction; below the minimum cell energy the cell starts dying.
    float _usableEnergy = 100.0f;
    // Taken in from energy particles and attacks; digestors convert it into usable energy.
    float _rawEnergy = 0;
    // Angle between the first connection and the creature's front; empty while there is no valid front.
    std::optional<float> _frontAngle;
    int32_t _age = 0;
    CellState _cellState = CellState_Ready;
    uint64_t _creatureId = 0;
    int32_t _nodeIndex = 0;
    int32_t _geneIndex = 0;
    int32_t _constructionId = 0;  // cells of one creature with the same value stem from the same construction
    int32_t _concatenationIndex = 0;
    int32_t _branchIndex = 0;
    NeuralNetDesc _neuralNetwork;
    NeuralActivityDesc _neuralActivity;
    CellTypeDesc _cellType = BaseDesc();
    std::optional<ConstructorDesc> _constructor;
    int32_t _activationTime = 0;  // the cell is inactive while this is above 0
    // Run-time state of the GPU time step: carried between GPU, files and editors, never interpreted here.
    int32_t _lastUpdate = 0;
    int32_t _headUpdateId = 0;
    bool _headCell = false;  // cells that lose the connection to head cells die off
    uint8_t _event = 0;
    int32_t _eventCounter = 0;
    RealVector2D _eventPos;
    uint8_t _highlightIntensity = 0;

    CellType getCellType() const;

    bool operator==(CellDesc const&) const = default;
};

#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Base/Vector2D.h"

// Drawing model of one cell of a grown creature.
struct PhenotypeCell
{
    uint64_t _id = 0;
    RealVector2D _pos;
    int32_t _color = 0;  // of the genome node the cell stems from, 0 without one
    bool _inactive = false;
    int32_t _geneIndex = 0;
    int32_t _nodeIndex = 0;
    int32_t _cellType = 0;  // of the genome node (node 0 of a homogeneous gene), 0 without one
    std::vector<float> _signals;
    uint8_t _highlightIntensity = 0;
    std::vector<float> _memory;
    std::optional<int32_t> _constructedGeneIndex;

    bool operator==(PhenotypeCell const&) const = default;
};

// One connected pair of cells with the connection weights of both ends.
struct PhenotypeConnection
{
    RealVector2D _pos1;
    RealVector2D _pos2;
    bool _inactive = false;
    float _weight1 = 0;  // of the first cell's genome node toward the second cell
    float _weight2 = 0;

    bool operator==(PhenotypeConnection const&) const = default;
};

struct Phenotype
{
    std::vector<PhenotypeCell> _cells;
    std::vector<PhenotypeConnection> _connections;
    float _frontAngle = 0;
    // Orientation applied in this call, degrees in [0, 360); the caller passes it back next time.
    std::optional<float> _rotation;

    bool operator==(Phenotype const&) const = default;
};

#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Base/Vector2D.h"

// One cell of a creature as its preview draws it.
struct CellPreviewDesc
{
    uint64_t id = 0;
    RealVector2D pos{};  // world units, relative to the creature's origin
    int32_t color = 0;   // index into the object colours of the simulation parameters
    bool isDimmed = false;
    int32_t geneIndex = 0;
    int32_t nodeIndex = 0;
    int32_t cellType = 0;  // index into the cell-type display names
    std::vector<float> signals{};
    uint8_t highlight = 0;  // 0..255; shown only when zoomed in
    std::vector<float> memory{};
    std::optional<int32_t> number{};

    bool operator==(CellPreviewDesc const&) const = default;
};

struct ConnectionPreviewDesc
{
    RealVector2D pos1{};
    RealVector2D pos2{};
    bool isDimmed = false;
    // 0: no arrowhead; otherwise its relative size, of which at most 1 counts.
    float arrowAtPos1 = 0;
    float arrowAtPos2 = 0;

    bool operator==(ConnectionPreviewDesc const&) const = default;
};

// The preview of one creature that a genome grows into.
struct PreviewDesc
{
    std::vector<CellPreviewDesc> cells{};
    std::vector<ConnectionPreviewDesc> connections{};

    bool operator==(PreviewDesc const&) const = default;
};

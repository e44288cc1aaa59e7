#pragma once

#include <cstdint>
#include <vector>

// The constructors of one gene that build another gene (or the same one).
struct GeneReference
{
    int32_t _fromGeneIndex = 0;         // the gene whose nodes carry the constructors
    int32_t _toGeneIndex = 0;           // the gene they build
    std::vector<int32_t> _nodeIndices;  // nodes of _fromGeneIndex whose constructor builds _toGeneIndex, ascending
    bool _separation = false;           // at least one of these constructors separates its offspring

    bool operator==(GeneReference const&) const = default;
};

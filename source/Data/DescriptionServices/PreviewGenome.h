#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "Data/Description/ContentDesc.h"
#include "Data/Description/GenomeDesc.h"

// The preview world plants its sandboxes side by side, 100 apart in a world 10,000 wide, and is read in every
// frame that shows it: it holds at most so many sandboxes and so many genes over all their genome copies.
constexpr size_t MaxPreviewSandboxes = 99;
constexpr size_t MaxPreviewGenes = 20000;

// One sandbox of the genome preview.
struct PreviewGenome
{
    GenomeDesc _genome;      // the prepared copy of the edited genome
    int32_t _startGene = 0;  // the seed starts construction here: the first gene of the sandbox's group
    bool _trimmed = false;   // the cell budget forced a cut

    bool operator==(PreviewGenome const&) const = default;
};

struct PreviewGenomeHash
{
    size_t operator()(PreviewGenome const& previewGenome) const;
};

// Result of planting the sandboxes: one seed creature id per sandbox, in sandbox order.
struct PreviewContent
{
    ContentDesc _content;
    std::vector<uint64_t> _seedCreatureIds;
};

// Grown creatures (with their seeds) by sandbox, owned by the genome view.
using PhenotypeCacheEntries = std::unordered_map<PreviewGenome, ContentDesc, PreviewGenomeHash>;

#pragma once

#include <list>

#include "Data/DescriptionServices/PreviewGenome.h"

// The last state of every sandbox that a genome editor window has grown, shared by all its tabs so that a
// tab shown again continues where it stopped. Bounded: the oldest key goes first.
struct PhenotypeCache
{
    static constexpr size_t MaxEntries = 100000;

    PhenotypeCacheEntries entries;
    std::list<PreviewGenome> insertionOrder;  // keys of entries, first inserted first

    // A known key keeps its place in the insertion order.
    void insert(PreviewGenome const& key, ContentDesc const& content);
};

#pragma once

#include <cstdint>
#include <list>
#include <optional>

#include "Data/DescriptionServices/PreviewGenome.h"

// The last state of every sandbox that a genome editor window has grown, shared by all its tabs so that a
// tab shown again continues where it stopped. It holds only what grew in the preview world that is there: that
// world is made anew with every world (the simulation's session id changes), so a new world drops the entries
// before they are read or added to. Bounded: the oldest key goes first. Main thread only.
class PhenotypeCache
{
public:
    static constexpr size_t MaxEntries = 100000;

    // A content without a creature or a cell is no grown sandbox (a preview world read before the sandboxes were
    // planted in it) and is not kept. A known key keeps its place in the insertion order.
    void insert(PreviewGenome const& key, ContentDesc const& content);

    PhenotypeCacheEntries const& getEntries();

private:
    void dropEntriesOfReplacedWorld();

    std::optional<uint32_t> _sessionId;  // of the world whose preview world grew the entries
    PhenotypeCacheEntries _entries;
    std::list<PreviewGenome> _insertionOrder;  // keys of the entries, first inserted first
};

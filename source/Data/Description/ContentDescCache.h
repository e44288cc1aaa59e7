#pragma once

#include <cstdint>
#include <unordered_map>

// Index of a content by id, created by ContentDesc::createCache. A snapshot: valid only while the indexed
// vectors are neither reordered nor shortened; appended elements are not indexed. For a duplicated id the
// first position is kept.
struct _ContentDescCache
{
    std::unordered_map<uint64_t, size_t> _objectIndexById;
    std::unordered_map<uint64_t, size_t> _creatureIndexById;
    std::unordered_map<uint64_t, size_t> _genomeIndexById;
};

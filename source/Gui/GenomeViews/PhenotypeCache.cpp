#include "PhenotypeCache.h"

void PhenotypeCache::insert(PreviewGenome const& key, ContentDesc const& content)
{
    if (entries.size() >= MaxEntries && !insertionOrder.empty()) {
        entries.erase(insertionOrder.front());
        insertionOrder.pop_front();
    }
    auto [position, inserted] = entries.insert_or_assign(key, content);
    if (inserted) {
        insertionOrder.push_back(key);
    }
}

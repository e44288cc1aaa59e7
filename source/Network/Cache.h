#pragma once

#include <list>
#include <optional>
#include <unordered_map>

// A bounded key/value store that drops the oldest inserted entry when full. Replacing the value of a present
// key keeps its age, and lookups do not refresh it: the oldest upload or download goes first, whatever was
// read since. Not synchronised; the owner guards it.
template <typename Key, typename Value, int MaxEntries>
class Cache
{
public:
    std::optional<Value> find(Key const& key) const
    {
        auto findResult = _entries.find(key);
        if (findResult == _entries.end()) {
            return std::nullopt;
        }
        return findResult->second;
    }

    // A failure such as memory exhaustion leaves the entry out; a cache miss later is the only effect.
    void insert(Key const& key, Value const& value)
    {
        try {
            auto findResult = _entries.find(key);
            if (findResult != _entries.end()) {
                findResult->second = value;
                return;
            }
            if (_entries.size() >= MaxEntries) {
                _entries.erase(_insertionOrder.front());
                _insertionOrder.pop_front();
            }
            _insertionOrder.emplace_back(key);
            try {
                _entries.emplace(key, value);
            } catch (...) {
                _insertionOrder.pop_back();
                throw;
            }
        } catch (...) {
        }
    }

private:
    std::unordered_map<Key, Value> _entries;
    std::list<Key> _insertionOrder;  // oldest first
};

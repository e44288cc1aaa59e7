#pragma once

#include <sstream>
#include <string>

#include "Persister/Impl/SerializationScope.h"

// Archive bytes in memory, with the scope's read-failure flag cleared before each load.
template <typename T>
std::string saveToBytes(T& record)
{
    std::ostringstream stream(std::ios::binary);
    {
        cereal::PortableBinaryOutputArchive archive(stream);
        cereal::serializeDesc(cereal::ScopeMode::Save, archive, record);
    }
    return stream.str();
}

// Returns whether the load finished without a failure.
template <typename T>
bool loadFromBytes(std::string const& bytes, T& record)
{
    cereal::clearScopeReadFailure();
    std::istringstream stream(bytes, std::ios::binary);
    cereal::PortableBinaryInputArchive archive(stream);
    cereal::serializeDesc(cereal::ScopeMode::Load, archive, record);
    return !cereal::scopeReadFailed;
}

// Writes one scope by hand: scalars as given, data entries from callables writing raw blob content.
class ScopeWriter
{
public:
    ScopeWriter()
        : _stream(std::ios::binary)
        , _archive(std::make_unique<cereal::PortableBinaryOutputArchive>(_stream))
        , _scope(std::make_unique<cereal::SerializationScope<cereal::PortableBinaryOutputArchive>>(cereal::ScopeMode::Save, *_archive))
    {}

    template <typename T>
    ScopeWriter& scalar(int32_t key, T value)
    {
        if constexpr (BoundedField<T>) {
            _scope->add(SerializationKey{key, nullptr}, value, value, FieldBounds::Unrestricted);
        } else {
            _scope->add(SerializationKey{key, nullptr}, value, value);
        }
        return *this;
    }

    template <typename T>
    ScopeWriter& data(int32_t key, T value)
    {
        auto stored = std::make_shared<T>(std::move(value));
        _scope->addDataEntry(SerializationKey{key, nullptr}, [this, stored] {
            cereal::writeBlob(*_archive, [&](cereal::PortableBinaryOutputArchive& nested) { cereal::writeDataContent(nested, *stored); });
        });
        return *this;
    }

    // A blob whose content (after its endianness byte) is given as raw bytes.
    ScopeWriter& rawData(int32_t key, std::string content)
    {
        _scope->addDataEntry(SerializationKey{key, nullptr}, [this, content] {
            cereal::writeBlob(*_archive, [&](cereal::PortableBinaryOutputArchive& nested) {
                nested.template saveBinary<1>(content.data(), static_cast<std::streamsize>(content.size()));
            });
        });
        return *this;
    }

    std::string bytes()
    {
        _scope.reset();
        _archive.reset();
        return _stream.str();
    }

private:
    std::ostringstream _stream;
    std::unique_ptr<cereal::PortableBinaryOutputArchive> _archive;
    std::unique_ptr<cereal::SerializationScope<cereal::PortableBinaryOutputArchive>> _scope;
};

// A scope holding exactly these scalar entries (in this order) and no data entries.
inline std::string scalarOnlyScope(std::vector<std::pair<int32_t, cereal::ScalarValue>> const& entries)
{
    std::ostringstream stream(std::ios::binary);
    {
        cereal::PortableBinaryOutputArchive archive(stream);
        cereal::writeCount(archive, entries.size());
        for (auto const& [key, value] : entries) {
            cereal::writeValue<int32_t>(archive, key);
            cereal::writeValue<uint32_t>(archive, static_cast<uint32_t>(value.index()));
            cereal::writeScalarValue(archive, value);
        }
        cereal::writeCount(archive, 0);
    }
    return stream.str();
}

// Reads key 0 of a stored scope into a field of type T registered with the given default; whether the scope
// refused the stored value.
template <typename T>
bool readScalarInto(cereal::ScalarValue const& stored, T const& defaultValue, T& result)
{
    cereal::clearScopeReadFailure();
    auto const bytes = scalarOnlyScope({{0, stored}});
    std::istringstream stream(bytes, std::ios::binary);
    cereal::PortableBinaryInputArchive archive(stream);
    {
        cereal::SerializationScope<cereal::PortableBinaryInputArchive> scope(cereal::ScopeMode::Load, archive);
        if constexpr (BoundedField<T>) {
            scope.add(SerializationKey{0, nullptr}, result, defaultValue, FieldBounds::Unrestricted);
        } else {
            scope.add(SerializationKey{0, nullptr}, result, defaultValue);
        }
    }
    auto const refused = cereal::scopeReadFailed;
    cereal::clearScopeReadFailure();
    return refused;
}

// The value that key 0 of a stored scope gives a field of type T; a refused value fails the test.
template <typename T>
T readScalarAs(cereal::ScalarValue const& stored, T const& defaultValue)
{
    T result{};
    EXPECT_FALSE(readScalarInto(stored, defaultValue, result)) << "the stored value was refused";
    return result;
}

// Whether a field of type T refuses the stored value, as one of another type.
template <typename T>
bool refusesScalar(cereal::ScalarValue const& stored, T const& defaultValue)
{
    T result{};
    return readScalarInto(stored, defaultValue, result);
}

// The stored scalars and data keys of a record's scope (bytes as saveToBytes writes them).
struct StoredScope
{
    cereal::ScalarMap scalars;
    std::vector<int32_t> dataKeys;
    size_t blobsOffset = 0;  // where the first data blob (its length field) starts
};

inline StoredScope readStoredScope(std::string const& bytes)
{
    std::istringstream stream(bytes, std::ios::binary);
    cereal::PortableBinaryInputArchive archive(stream);
    StoredScope result;
    result.scalars = cereal::readScalarMap(archive);
    auto const count = cereal::readCount(archive);
    for (uint64_t i = 0; i < count; ++i) {
        result.dataKeys.push_back(cereal::readValue<int32_t>(archive));
    }
    result.blobsOffset = static_cast<size_t>(stream.tellg());
    return result;
}

template <typename T>
StoredScope storedScopeOf(T record)
{
    return readStoredScope(saveToBytes(record));
}

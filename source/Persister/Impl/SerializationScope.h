#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <cereal/archives/portable_binary.hpp>

#include "Data/Description/Fields/FieldBound.h"
#include "Data/Description/Fields/SerializationKey.h"

#include "ArchiveIo.h"
#include "MemoryStreamBuffers.h"
#include "ScalarConversion.h"
#include "ScalarValue.h"

namespace cereal
{
    enum class ScopeMode
    {
        Load = 0,
        Save = 1
    };

    // Set on this thread when a scope fails while finishing. Loading scopes then stop reading blobs,
    // and the top-level operation turns the flag into a failed read.
    extern constinit thread_local bool scopeReadFailed;

    // The message of the first failure behind scopeReadFailed on this thread.
    std::string const& getScopeReadFailureReason();
    void recordScopeReadFailure(std::string const& reason);
    void clearScopeReadFailure();

    struct DataEntry
    {
        int32_t key = 0;
        std::function<void()> run;
    };

    // Writes a data blob: the content goes into a nested archive of its own (with its own endianness
    // byte) in memory, which is then appended to the parent archive with its byte length.
    template <typename WriteContent>
    void writeBlob(PortableBinaryOutputArchive& parent, WriteContent&& writeContent)
    {
        StringOutputBuffer buffer;
        {
            std::ostream stream(&buffer);
            PortableBinaryOutputArchive nested(stream);
            writeContent(nested);
        }
        writeBytes(parent, buffer.getContent());
    }

    class ActiveBlobScope
    {
    public:
        ActiveBlobScope(PortableBinaryInputArchive const& archive, MemoryInputBuffer& buffer)
            : _entry{&archive, &buffer, innermostBlob}
        {
            innermostBlob = &_entry;
        }
        ~ActiveBlobScope() { innermostBlob = _entry.outer; }

        ActiveBlobScope(ActiveBlobScope const&) = delete;
        ActiveBlobScope& operator=(ActiveBlobScope const&) = delete;

    private:
        ActiveBlob _entry;
    };

    // Reads a data blob; the parent archive goes on after the blob's stored length, so it never loses
    // its place (a list refuses bytes it leaves unread, ListReading.h). A blob inside a blob is read
    // where it lies: only the outermost ones are copied out of the stream.
    template <typename ReadContent>
    void readBlob(PortableBinaryInputArchive& parent, ReadContent&& readContent)
    {
        auto const size = readCount(parent);
        std::string bytes;
        char const* data = nullptr;
        if (auto const parentBuffer = findBlobBuffer(parent)) {
            checkCountFits(parent, size, 1);
            data = parentBuffer->getPosition();
            parentBuffer->skip(static_cast<size_t>(size));
        } else {
            readBytes(parent, size, bytes);
            data = bytes.data();
        }
        MemoryInputBuffer buffer(data, static_cast<size_t>(size));
        std::istream stream(&buffer);
        PortableBinaryInputArchive nested(stream);
        ActiveBlobScope active(nested, buffer);
        readContent(nested);
    }

    inline void skipBlob(PortableBinaryInputArchive& parent)
    {
        auto const size = readCount(parent);
        if (auto const parentBuffer = findBlobBuffer(parent)) {
            checkCountFits(parent, size, 1);
            parentBuffer->skip(static_cast<size_t>(size));
            return;
        }
        // One chunk is reused for the whole blob, so the skipped bytes take no memory of the load budget.
        std::string chunk(static_cast<size_t>(std::min<uint64_t>(size, ReadChunkBytes)), '\0');
        for (uint64_t remaining = size; remaining > 0;) {
            auto const chunkSize = std::min<uint64_t>(remaining, ReadChunkBytes);
            loadExactly<1>(parent, chunk.data(), static_cast<std::streamsize>(chunkSize));
            remaining -= chunkSize;
        }
    }

    using ScalarMap = std::unordered_map<int32_t, ScalarValue>;

    // The scalar map at the start of a stored scope; the first occurrence of a key wins, the keys of the
    // later ones go to repeatedKeys.
    inline ScalarMap readScalarMap(PortableBinaryInputArchive& archive, std::vector<int32_t>& repeatedKeys)
    {
        ScalarMap result;
        auto const count = readCount(archive);
        checkFieldCount(count);
        // Key, type index and a value of at least one byte.
        checkCountFits(archive, count, 9);
        for (uint64_t i = 0; i < count; ++i) {
            auto const key = readValue<int32_t>(archive);
            auto const alternativeIndex = readValue<uint32_t>(archive);
            auto value = readScalarValue(archive, alternativeIndex);
            if (!result.try_emplace(key, std::move(value)).second) {
                repeatedKeys.push_back(key);
            }
        }
        return result;
    }

    inline ScalarMap readScalarMap(PortableBinaryInputArchive& archive)
    {
        std::vector<int32_t> repeatedKeys;
        return readScalarMap(archive, repeatedKeys);
    }

    // The message for a field that a record must hold exactly once, by the number of times it is stored.
    using StoredFieldMessage = std::function<std::string(size_t timesStored)>;

    // "<subject> holds no <field>." or "<subject> holds the <field> more than once."
    inline std::string describeStoredField(std::string const& subject, char const* field, size_t timesStored)
    {
        return timesStored == 0 ? subject + " holds no " + field + "." : subject + " holds the " + field + " more than once.";
    }

    template <typename T>
    void writeDataContent(PortableBinaryOutputArchive& archive, T& value);
    template <typename T>
    void readDataContent(PortableBinaryInputArchive& archive, T& value);

    // The keyed block of one record: plain fields in a map from key to tagged value, data fields
    // (nested records, lists, optionals, variants) as length-prefixed blobs. Readers find fields by
    // key, so missing fields take defaults and unknown ones are skipped. Nothing is written until
    // the scope is destroyed; a loading scope reads its scalars at construction and its blobs at
    // destruction.
    template <typename Archive>
    class SerializationScope
    {
    public:
        static constexpr bool IsSaving = std::is_same_v<Archive, PortableBinaryOutputArchive>;
        static_assert(IsSaving || std::is_same_v<Archive, PortableBinaryInputArchive>);

        SerializationScope(ScopeMode mode, Archive& archive)
            : _archive(archive)
        {
            if ((mode == ScopeMode::Save) != IsSaving) {
                throw Exception("Serialization scope mode does not match its archive.");
            }
            if constexpr (!IsSaving) {
                _scalars = readScalarMap(archive, _repeatedScalarKeys);
            }
        }

        ~SerializationScope()
        {
            try {
                if constexpr (IsSaving) {
                    finish();
                } else {
                    if (!scopeReadFailed) {
                        finishLoad();
                    }
                }
            } catch (std::exception const& exception) {
                recordScopeReadFailure(exception.what());
            } catch (...) {
                recordScopeReadFailure("unknown error");
            }
        }

        SerializationScope(SerializationScope const&) = delete;
        SerializationScope& operator=(SerializationScope const&) = delete;

        // A field that the file leaves out takes its default, as older writers leave out fields added later.
        // A stored value that does not convert to T fails the load naming the field: taking the default instead
        // would put the record somewhere else or give it another identity without a word.
        template <typename T>
            requires(!BoundedField<T>)
        void add(SerializationKey const& key, T& value, T const& defaultValue) { addField(key, value, defaultValue); }

        // The bound is checked after the whole content is read (LoadedContentCheck), where the record is known.
        template <BoundedField T>
        void add(SerializationKey const& key, T& value, T const& defaultValue, FieldBound const&)
        {
            addField(key, value, defaultValue);
        }

        template <typename T>
        void addDesc(SerializationKey const& key, T& value)
        {
            if constexpr (IsSaving) {
                addDataEntry(key.id, [this, &value] { writeBlob(_archive, [&](PortableBinaryOutputArchive& nested) { writeDataContent(nested, value); }); });
            } else {
                addDataEntry(key.id, [this, &value] { readBlob(_archive, [&](PortableBinaryInputArchive& nested) { readDataContent(nested, value); }); });
            }
        }

        void addDataEntry(int32_t key, std::function<void()> run) { _entries.push_back(DataEntry{key, std::move(run)}); }

        // Loading: the record fails unless the stored record holds the field (plain or data) exactly once, as
        // every file of this program's writer does. Checked after the data entries have been read, so that
        // a failure inside them is the one reported; message is called only then.
        void requireStoredOnce(SerializationKey const& key, StoredFieldMessage message)
        {
            if constexpr (!IsSaving) {
                _requiredFields.push_back(RequiredField{key.id, std::move(message)});
            }
        }

    private:
        template <typename T>
        void addField(SerializationKey const& key, T& value, T const& defaultValue)
        {
            if constexpr (IsSaving) {
                auto [iter, inserted] = _scalars.try_emplace(key.id, scalar_conversion::toScalarValue(value));
                if (inserted) {
                    _scalarOrder.push_back(key.id);
                }
            } else {
                auto const iter = _scalars.find(key.id);
                if (iter == _scalars.end()) {
                    value = defaultValue;
                } else if (!scalar_conversion::convertScalar(iter->second, value)) {
                    value = defaultValue;
                    recordScopeReadFailure("The stored field '" + describeKey(key) + "' holds a value of another type.");
                }
                scalar_conversion::fitToDefaultLength(value, defaultValue);
            }
        }

        static std::string describeKey(SerializationKey const& key)
        {
            return key.jsonName != nullptr ? std::string(key.jsonName) : "with key " + std::to_string(key.id);
        }

        void sortEntries()
        {
            std::sort(_entries.begin(), _entries.end(), [](DataEntry const& left, DataEntry const& right) { return left.key < right.key; });
        }

        void finish()
        {
            sortEntries();
            writeCount(_archive, _scalarOrder.size());
            for (auto const key : _scalarOrder) {
                auto const& value = _scalars.at(key);
                writeValue<int32_t>(_archive, key);
                writeValue<uint32_t>(_archive, static_cast<uint32_t>(value.index()));
                writeScalarValue(_archive, value);
            }
            writeCount(_archive, _entries.size());
            for (auto const& entry : _entries) {
                writeValue<int32_t>(_archive, entry.key);
            }
            for (auto const& entry : _entries) {
                entry.run();
            }
        }

        // Walks the stored keys (ascending) together with the registered entries; a stored key
        // without a registered entry, or one that breaks the ascending order, is skipped by length.
        void finishLoad()
        {
            sortEntries();
            auto const count = readCount(_archive);
            checkFieldCount(count);
            checkCountFits(_archive, count, sizeof(int32_t));
            std::vector<int32_t> storedKeys;
            for (uint64_t i = 0; i < count; ++i) {
                storedKeys.push_back(readValue<int32_t>(_archive));
            }
            size_t cursor = 0;
            for (auto const storedKey : storedKeys) {
                while (cursor < _entries.size() && _entries[cursor].key < storedKey) {
                    ++cursor;
                }
                if (cursor < _entries.size() && _entries[cursor].key == storedKey) {
                    _entries[cursor].run();
                } else {
                    skipBlob(_archive);
                }
            }
            checkRequiredFields(storedKeys);
        }

        void checkRequiredFields(std::vector<int32_t> const& storedDataKeys) const
        {
            for (auto const& field : _requiredFields) {
                size_t timesStored = std::count(storedDataKeys.begin(), storedDataKeys.end(), field.key);
                if (_scalars.contains(field.key)) {
                    timesStored += 1 + std::count(_repeatedScalarKeys.begin(), _repeatedScalarKeys.end(), field.key);
                }
                if (timesStored != 1) {
                    throw Exception(field.message(timesStored));
                }
            }
        }

        struct RequiredField
        {
            int32_t key;
            StoredFieldMessage message;
        };

        Archive& _archive;
        ScalarMap _scalars;
        std::vector<int32_t> _repeatedScalarKeys;    // loading
        std::vector<RequiredField> _requiredFields;  // loading
        std::vector<int32_t> _scalarOrder;           // saving: registration order, so files come out the same each time
        std::vector<DataEntry> _entries;
    };
}

#include "DataEntryForms.h"

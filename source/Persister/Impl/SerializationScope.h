#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <istream>
#include <new>
#include <ostream>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <cereal/archives/portable_binary.hpp>

#include "Data/Description/Fields/FieldBound.h"
#include "Data/Description/Fields/SerializationKey.h"

#include "ArchiveIo.h"
#include "BlobLengthPlan.h"
#include "ListReading.h"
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
    // For a destructor: a reason that finds no memory to be kept is recorded as a lack of memory.
    void recordScopeReadFailure(char const* reason) noexcept;
    // The same for a failure thrown inside the scope, worded by describeArchiveFailure.
    void recordScopeReadFailure(std::exception const& failure) noexcept;
    // A first failure for lack of memory has no message of its own: the top-level operation throws std::bad_alloc
    // for it (throwScopeReadFailure), so that it is worded as every other lack of memory.
    void recordScopeMemoryShortage() noexcept;
    void clearScopeReadFailure();
    [[noreturn]] void throwScopeReadFailure(std::string const& prefix);

    // What a record's reading corrected on this thread, one sentence each, for the load's message; a top-level
    // read takes them before it starts and after it ends.
    void noteReadCorrection(std::string sentence);
    // The sentence for a name that an earlier writer cut inside its last character and that was read without it; only
    // the first such sentence of a read is kept, with the count of the others.
    void noteCutCharacterDropped(std::string sentence);
    std::vector<std::string> takeReadCorrections();

    struct DataEntry
    {
        SerializationKey key;
        std::function<void()> run;
        bool read = false;  // loading: the stored entry was read into its field
    };

    // The content of a long blob goes straight into the sink of the plan's pass, after its length: noted while
    // counting, taken from the note while writing.
    template <typename WriteContent>
    void writePlannedBlob(BlobPass& pass, PortableBinaryOutputArchive& parent, WriteContent& writeContent)
    {
        auto const index = pass.counted ? pass.counted->size() : pass.nextLength++;
        if (pass.counted) {
            pass.counted->push_back(0);
        }
        auto const length = pass.counted ? 0 : pass.planned->at(index);
        writeCount(parent, length);
        auto const start = pass.sink.getCount();
        {
            std::ostream stream(&pass.sink);
            PortableBinaryOutputArchive nested(stream);
            writeContent(nested);
        }
        auto const written = pass.sink.getCount() - start;
        if (pass.counted) {
            (*pass.counted)[index] = written;
        } else if (written != length) {
            throw Exception("The data changed while it was written.");
        }
    }

    // Writes a data blob: the content goes into a nested archive of its own (with its own endianness byte), which is
    // appended to the parent archive with its byte length. A long blob of a planned save is written through the plan
    // (BlobLengthPlan); any other is collected in memory first.
    template <typename WriteContent>
    void writeBlob(PortableBinaryOutputArchive& parent, WriteContent&& writeContent)
    {
        auto* pass = BlobPass::current();
        if (pass) {
            struct Nesting
            {
                BlobPass& pass;
                ~Nesting() { --pass.depth; }
            } nesting{*pass};
            if (pass->depth++ < BlobPass::LongBlobDepths) {
                writePlannedBlob(*pass, parent, writeContent);
                return;
            }
        }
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

    // The record whose fields are being read, for messages: "Object 12", or "The file" outside identified records.
    // A record whose own id is refused is named by its place: "The object at position 3 of its list".
    inline std::string describeRecordInReading(void const* refusedField = nullptr)
    {
        if (!recordInReading) {
            return "The file";
        }
        if (refusedField && refusedField == recordInReading->id) {
            return std::string("The ") + recordInReading->name + " at position " + std::to_string(recordInReading->position) + " of its list";
        }
        return recordInReading->describe(*recordInReading);
    }

    // "'stiffness'", or "with key 7" for keys without a name.
    inline std::string describeFieldKey(SerializationKey const& key)
    {
        return key.jsonName != nullptr ? "'" + std::string(key.jsonName) + "'" : "with key " + std::to_string(key.id);
    }

    [[noreturn]] inline void throwOptionalFlagOutOfRange(std::string const& record, SerializationKey const& key, uint8_t byte)
    {
        throw Exception(
            record + " marks its optional field " + describeFieldKey(key) + " by " + std::to_string(byte) + ", which is neither 0 (present) nor 1 (empty).");
    }

    // Reads the data blob of the field `key`; the parent archive goes on after the blob's stored length, so it never
    // loses its place. Bytes that the content leaves unread make the file damaged, as in a list (ListReading.h): a
    // record whose optional part is marked empty would otherwise load without it. A blob inside a blob is read
    // where it lies: only the outermost ones are copied out of the stream.
    template <typename ReadContent>
    void readBlob(PortableBinaryInputArchive& parent, SerializationKey const& key, ReadContent&& readContent)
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
        // After a failure the scopes stop reading, so the bytes they leave are no sign of damage here.
        if (!scopeReadFailed && buffer.getRemainingSize() != 0) {
            throw Exception(
                describeRecordInReading() + " stores " + std::to_string(buffer.getRemainingSize()) + " bytes in the field " + describeFieldKey(key)
                + " that belong to none of its content.");
        }
    }

    inline void skipBlob(PortableBinaryInputArchive& parent)
    {
        skipBytes(parent, readCount(parent));
    }

    using ScalarMap = std::unordered_map<int32_t, ScalarValue>;

    // Walks the scalar map at the start of a stored scope: readEntry(key, alternativeIndex) reads the value from
    // the archive or returns false to have it skipped unbuilt, so an unknown entry takes no memory.
    template <typename ReadEntry>
    void readScalarEntries(PortableBinaryInputArchive& archive, ReadEntry&& readEntry)
    {
        auto const count = readCount(archive);
        checkFieldCount(count);
        // Key, type index and a value of at least one byte.
        checkCountFits(archive, count, 9);
        for (uint64_t i = 0; i < count; ++i) {
            auto const key = readValue<int32_t>(archive);
            auto const alternativeIndex = readValue<uint32_t>(archive);
            if (!readEntry(key, alternativeIndex)) {
                skipScalarValue(archive, alternativeIndex);
            }
        }
    }

    // The scalars of a stored scope whose keys are wanted, as stored; the first occurrence of a key wins.
    template <typename IsWanted>
    ScalarMap readScalarMap(PortableBinaryInputArchive& archive, IsWanted&& isWanted)
    {
        ScalarMap result;
        readScalarEntries(archive, [&](int32_t key, uint32_t alternativeIndex) {
            if (!isWanted(key) || result.contains(key)) {
                return false;
            }
            result.emplace(key, readScalarValue(archive, alternativeIndex));
            return true;
        });
        return result;
    }

    inline ScalarMap readScalarMap(PortableBinaryInputArchive& archive)
    {
        return readScalarMap(archive, [](int32_t) { return true; });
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
    // (nested records, lists, optionals, variants) as length-prefixed blobs. Nothing is written until the scope
    // is destroyed; a loading scope registers its fields and reads the stored scope at destruction.
    // A sound file holds every field of a record at most once, its data entries in ascending key order, and
    // values the fields hold exactly; each stored entry is read into its field or the record is refused, so a
    // file loads as the one world it was written from. Fields that a file lacks take their defaults, as older
    // writers leave out fields added later; entries of fields this reader does not know are skipped unread.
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
            } catch (std::bad_alloc const&) {
                recordScopeMemoryShortage();
            } catch (std::exception const& exception) {
                recordScopeReadFailure(exception);
            } catch (...) {
                recordScopeReadFailure("unknown error");
            }
        }

        SerializationScope(SerializationScope const&) = delete;
        SerializationScope& operator=(SerializationScope const&) = delete;

        // A field that the file leaves out takes its default. A stored value that the field cannot hold as it
        // is fails the load naming the field: taking the default or a near value instead would put the record
        // somewhere else or give it another identity without a word.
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
                addDataEntry(key, [this, &value] { writeBlob(_archive, [&](PortableBinaryOutputArchive& nested) { writeDataContent(nested, value); }); });
            } else {
                // The key is taken from the scope rather than captured, so that the entry's function keeps to the
                // small size that std::function holds without a heap block.
                addDataEntry(key, [this, &value] {
                    readBlob(_archive, _dataKeyInReading, [&](PortableBinaryInputArchive& nested) {
                        try {
                            readDataContent(nested, value);
                        } catch (StoredOptionalFlagOutOfRange const& flag) {
                            throwOptionalFlagOutOfRange(describeRecordInReading(), _dataKeyInReading, flag.getByte());
                        }
                    });
                });
            }
        }

        void addDataEntry(SerializationKey const& key, std::function<void()> run) { _entries.push_back(DataEntry{key, std::move(run)}); }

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
        // Loading: a registered plain field, read when the stored scope is read.
        struct PlainField
        {
            SerializationKey key;
            void* value;
            size_t defaultLength;  // of vector fields
            scalar_conversion::ConversionResult (
                *read)(PortableBinaryInputArchive& archive, uint32_t alternativeIndex, PlainField const& field, bool& consumed);
            bool stored = false;
        };

        // Refuses a stored value by its alternative, and a vector by its count, before anything is allocated for it.
        template <typename T>
        static scalar_conversion::ConversionResult checkBeforeBuilding(PortableBinaryInputArchive& archive, uint32_t alternativeIndex, PlainField const& field)
        {
            using scalar_conversion::Conversion;
            if (alternativeIndex >= NumScalarAlternatives) {
                return {};
            }
            if (!scalar_conversion::mayConvertFrom<T>(alternativeIndex)) {
                return {Conversion::OtherType, {}};
            }
            if constexpr (type_traits::IsVector<T>::value) {
                // Every vector alternative begins with its count; inside a blob it is read ahead and given back.
                if (auto const buffer = findBlobBuffer(archive)) {
                    auto const count = readCount(archive);
                    buffer->unread(sizeof(uint64_t));
                    if (count != 0 && scalar_conversion::convertsOnlyWhenEmpty(alternativeIndex)) {
                        return {Conversion::OtherType, {}};
                    }
                    if (count != field.defaultLength) {
                        return {Conversion::OtherLength, std::to_string(count)};
                    }
                }
            }
            return {};
        }

        // Reads the stored value into the field, or refuses it; a value refused by its alternative or length is
        // left unread (consumed stays false).
        template <typename T>
        static scalar_conversion::ConversionResult
        readPlainField(PortableBinaryInputArchive& archive, uint32_t alternativeIndex, PlainField const& field, bool& consumed)
        {
            auto result = checkBeforeBuilding<T>(archive, alternativeIndex, field);
            consumed = false;
            if (!result.isDone()) {
                return result;
            }
            auto& value = *static_cast<T*>(field.value);
            uint64_t storedBytes = 0;
            auto const beforeStored = getChargedLoadMemory();
            try {
                auto const stored = readScalarValue(archive, alternativeIndex);
                storedBytes = getChargedLoadMemory() - beforeStored;
                consumed = true;
                result = scalar_conversion::convertScalar(stored, value);
            } catch (StoredOptionalFlagOutOfRange const& flag) {
                throwOptionalFlagOutOfRange(describeRecordInReading(field.value), field.key, flag.getByte());
            } catch (StoredFlagOutOfRange const& flag) {
                // The whole value has been read.
                storedBytes = getChargedLoadMemory() - beforeStored;
                consumed = true;
                result = {scalar_conversion::Conversion::ValueNotHeld, "a flag of " + std::to_string(flag.getByte())};
            }
            releaseLoadMemory(storedBytes);
            if (result.isDone()) {
                if (auto length = scalar_conversion::requireDefaultLength(value, field.defaultLength); !length.isDone()) {
                    result = std::move(length);
                }
            }
            return result;
        }

        // Called once all scalars of an identified record are read, so that its id names it.
        [[noreturn]] static void throwRefused(PlainField const& field, uint32_t alternativeIndex, scalar_conversion::ConversionResult const& result)
        {
            using scalar_conversion::Conversion;
            auto const record = describeRecordInReading(field.value);
            if (result.conversion == Conversion::ValueNotHeld) {
                throw Exception(record + " stores " + result.storedText + " in " + describeFieldKey(field.key) + ", which that field cannot hold.");
            }
            if (result.conversion == Conversion::NotUtf8Text) {
                throw Exception(record + " stores bytes that are no UTF-8 text in " + describeFieldKey(field.key) + " (" + result.storedText + ").");
            }
            if (result.conversion == Conversion::OtherLength) {
                throw Exception(
                    record + " stores " + result.storedText + " values in " + describeFieldKey(field.key) + ", which holds "
                    + std::to_string(field.defaultLength) + ".");
            }
            throw Exception(
                record + " stores a value of another type (type number " + std::to_string(alternativeIndex) + ") in " + describeFieldKey(field.key) + ".");
        }

        template <typename T>
        void addField(SerializationKey const& key, T& value, T const& defaultValue)
        {
            if constexpr (IsSaving) {
                auto [iter, inserted] = _scalars.try_emplace(key.id, scalar_conversion::toScalarValue(value));
                if (inserted) {
                    _scalarOrder.push_back(key.id);
                }
            } else {
                // The default is set now, as the record function's defaults do not outlive it; a stored value
                // replaces it when the scope is read.
                value = defaultValue;
                size_t defaultLength = 0;
                if constexpr (type_traits::IsVector<T>::value) {
                    defaultLength = defaultValue.size();
                }
                _plainFields.push_back(PlainField{key, &value, defaultLength, &readPlainField<T>});
            }
        }

        void sortEntries()
        {
            std::sort(_entries.begin(), _entries.end(), [](DataEntry const& left, DataEntry const& right) { return left.key.id < right.key.id; });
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
                writeValue<int32_t>(_archive, entry.key.id);
            }
            for (auto const& entry : _entries) {
                entry.run();
            }
        }

        void finishLoad()
        {
            readPlainFields();
            readDataEntries();
            checkRequiredFields();
        }

        PlainField* findPlainField(int32_t key, size_t& cursor)
        {
            // Files of this writer store the plain fields in the order the record registers them.
            if (cursor < _plainFields.size() && _plainFields[cursor].key.id == key) {
                return &_plainFields[cursor++];
            }
            for (size_t i = 0; i < _plainFields.size(); ++i) {
                if (_plainFields[i].key.id == key) {
                    cursor = i + 1;
                    return &_plainFields[i];
                }
            }
            return nullptr;
        }

        // Scalars may come in any order, but each key only once.
        void readPlainFields()
        {
            std::vector<int32_t> unknownKeys;
            PlainField const* refusedField = nullptr;
            uint32_t refusedAlternative = 0;
            scalar_conversion::ConversionResult refusal;
            std::vector<std::pair<PlainField const*, std::string>> cutCharactersDropped;
            size_t cursor = 0;
            readScalarEntries(_archive, [&](int32_t key, uint32_t alternativeIndex) {
                auto const field = findPlainField(key, cursor);
                if (!field) {
                    unknownKeys.push_back(key);
                    return false;
                }
                if (field->stored) {
                    throwStoredTwice(field->key);
                }
                field->stored = true;
                bool consumed = false;
                auto result = field->read(_archive, alternativeIndex, *field, consumed);
                if (result.isDone() && !result.storedText.empty()) {
                    cutCharactersDropped.emplace_back(field, std::move(result.storedText));
                }
                if (result.isDone() || refusedField) {
                    return consumed;
                }
                // Outside an identified record nothing later names it better, and a value refused unread may be
                // far too large to pass over. Inside one the rest lies in its blob and is passed over cheaply.
                if (!recordInReading) {
                    throwRefused(*field, alternativeIndex, result);
                }
                refusedField = field;
                refusedAlternative = alternativeIndex;
                refusal = std::move(result);
                return consumed;
            });
            if (refusedField) {
                throwRefused(*refusedField, refusedAlternative, refusal);
            }
            for (auto const& [field, bytes] : cutCharactersDropped) {
                noteCutCharacterDropped(
                    describeRecordInReading() + " stores its " + describeFieldKey(field->key) + " as an earlier version cut it, inside its last character ("
                    + bytes + "); it was read without that character.");
            }
            std::sort(unknownKeys.begin(), unknownKeys.end());
            if (auto const twice = std::adjacent_find(unknownKeys.begin(), unknownKeys.end()); twice != unknownKeys.end()) {
                throwStoredTwice(SerializationKey{*twice, nullptr});
            }
        }

        // The stored data keys must ascend strictly: a key out of order or stored twice is damage, not an
        // entry to skip, since skipping it would drop a field of the record without a word.
        void readDataEntries()
        {
            sortEntries();
            auto const count = readCount(_archive);
            checkFieldCount(count);
            checkCountFits(_archive, count, sizeof(int32_t));
            std::vector<int32_t> storedKeys;
            storedKeys.reserve(static_cast<size_t>(count));
            for (uint64_t i = 0; i < count; ++i) {
                auto const key = readValue<int32_t>(_archive);
                if (!storedKeys.empty() && key <= storedKeys.back()) {
                    if (key == storedKeys.back()) {
                        throwStoredTwice(findDataKey(key));
                    }
                    throw Exception(
                        describeRecordInReading() + " stores its fields out of order: the field " + describeFieldKey(findDataKey(key)) + " follows the field "
                        + describeFieldKey(findDataKey(storedKeys.back())) + ".");
                }
                storedKeys.push_back(key);
            }
            size_t cursor = 0;
            for (auto const storedKey : storedKeys) {
                while (cursor < _entries.size() && _entries[cursor].key.id < storedKey) {
                    ++cursor;
                }
                if (cursor < _entries.size() && _entries[cursor].key.id == storedKey) {
                    _dataKeyInReading = _entries[cursor].key;
                    _entries[cursor].run();
                    _entries[cursor].read = true;
                } else {
                    skipBlob(_archive);
                }
            }
        }

        SerializationKey findDataKey(int32_t key) const
        {
            for (auto const& entry : _entries) {
                if (entry.key.id == key) {
                    return entry.key;
                }
            }
            return SerializationKey{key, nullptr};
        }

        [[noreturn]] void throwStoredTwice(SerializationKey const& key) const
        {
            for (auto const& field : _requiredFields) {
                if (field.key == key.id) {
                    throw Exception(field.message(2));
                }
            }
            throw Exception(describeRecordInReading() + " holds the field " + describeFieldKey(key) + " more than once.");
        }

        bool wasRead(int32_t key) const
        {
            auto const plain = std::find_if(_plainFields.begin(), _plainFields.end(), [key](PlainField const& field) { return field.key.id == key; });
            if (plain != _plainFields.end() && plain->stored) {
                return true;
            }
            return std::any_of(_entries.begin(), _entries.end(), [key](DataEntry const& entry) { return entry.key.id == key && entry.read; });
        }

        void checkRequiredFields() const
        {
            for (auto const& field : _requiredFields) {
                if (!wasRead(field.key)) {
                    throw Exception(field.message(0));
                }
            }
        }

        struct RequiredField
        {
            int32_t key;
            StoredFieldMessage message;
        };

        Archive& _archive;
        ScalarMap _scalars;                          // saving
        std::vector<int32_t> _scalarOrder;           // saving: registration order, so files come out the same each time
        std::vector<PlainField> _plainFields;        // loading
        std::vector<RequiredField> _requiredFields;  // loading
        std::vector<DataEntry> _entries;
        SerializationKey _dataKeyInReading{0, nullptr};  // loading: the data entry being read, for messages
    };
}

#include "DataEntryForms.h"

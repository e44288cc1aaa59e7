#pragma once

#include <cctype>
#include <concepts>
#include <cstdint>
#include <string>

#include "Data/Description/ContentDesc.h"

#include "ArchiveIo.h"

// A stored list holds exactly the records its count announces. Records beyond the count would be dropped
// unseen (a count of 0 would load an empty world), so bytes that a list leaves unread make the file damaged.
// The messages name the list by its records and the record whose list it is.
namespace cereal
{
    template <typename T>
    inline constexpr char const* RecordName = "record";
    template <>
    inline constexpr char const* RecordName<ObjectDesc> = "object";
    template <>
    inline constexpr char const* RecordName<ConnectionDesc> = "connection";
    template <>
    inline constexpr char const* RecordName<EnergyDesc> = "energy particle";
    template <>
    inline constexpr char const* RecordName<CreatureDesc> = "creature";
    template <>
    inline constexpr char const* RecordName<GenomeDesc> = "genome";
    template <>
    inline constexpr char const* RecordName<GeneDesc> = "gene";
    template <>
    inline constexpr char const* RecordName<NodeDesc> = "node";
    template <>
    inline constexpr char const* RecordName<SpawningPointDesc> = "spawning point";
    template <>
    inline constexpr char const* RecordName<SpawningPointGenomeDesc> = "spawning point genome";

    // The element of an id-carrying list whose fields are being read on this thread; its id is read
    // before its lists, so a message about one of them can name it.
    struct RecordInReading
    {
        std::string (*describe)(RecordInReading const& entry);
        void const* record;
        void const* id;  // the record's id field: a record whose id cannot be read is named by its place
        char const* name;
        uint64_t position;  // in its list, from 1
        RecordInReading const* outer;
    };
    extern constinit thread_local RecordInReading const* recordInReading;

    template <typename T>
    concept IdentifiedRecord = requires(T const& record)
    {
        {
            record._id
            } -> std::convertible_to<uint64_t>;
    };

    template <IdentifiedRecord T>
    std::string describeIdentifiedRecord(RecordInReading const& entry)
    {
        std::string result = RecordName<T>;
        result[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(result[0])));
        return result + " " + std::to_string(static_cast<T const*>(entry.record)->_id);
    }

    // A record without an id inside an identified one, named by its place: "Gene 2 of genome 4542" (from 0, as the
    // tools count genes and nodes).
    template <typename T>
    concept PositionedRecord = !IdentifiedRecord<T> && (std::same_as<T, GeneDesc> || std::same_as<T, NodeDesc>);

    template <PositionedRecord T>
    std::string describePositionedRecord(RecordInReading const& entry)
    {
        std::string result = RecordName<T>;
        result[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(result[0])));
        auto outer = entry.outer->describe(*entry.outer);
        outer[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(outer[0])));
        return result + " " + std::to_string(entry.position - 1) + " of " + outer;
    }

    template <typename T>
    class RecordInReadingScope
    {
    public:
        RecordInReadingScope(T const& record, uint64_t position)
        {
            if constexpr (IdentifiedRecord<T>) {
                _entry = {&describeIdentifiedRecord<T>, &record, &record._id, RecordName<T>, position, recordInReading};
                recordInReading = &_entry;
            } else if constexpr (PositionedRecord<T>) {
                if (recordInReading) {
                    _entry = {&describePositionedRecord<T>, &record, nullptr, RecordName<T>, position, recordInReading};
                    recordInReading = &_entry;
                }
            }
        }
        ~RecordInReadingScope()
        {
            if (recordInReading == &_entry) {
                recordInReading = _entry.outer;
            }
        }

        RecordInReadingScope(RecordInReadingScope const&) = delete;
        RecordInReadingScope& operator=(RecordInReadingScope const&) = delete;

    private:
        RecordInReading _entry{};
    };

    inline std::string withArticle(std::string const& name)
    {
        return (std::string("aeiou").find(name[0]) == std::string::npos ? "a " : "an ") + name;
    }

    // Called after the records of a list have been read from its blob.
    inline void requireListReadToItsEnd(PortableBinaryInputArchive const& archive, char const* elementName, uint64_t count)
    {
        auto const buffer = findBlobBuffer(archive);
        if (!buffer || buffer->getRemainingSize() == 0) {
            return;
        }
        auto const subject = recordInReading ? recordInReading->describe(*recordInReading) : std::string("The file");
        throw Exception(
            subject + " has " + withArticle(elementName) + " list that counts " + std::to_string(count) + " but holds more records ("
            + std::to_string(buffer->getRemainingSize()) + " bytes left unread).");
    }
}

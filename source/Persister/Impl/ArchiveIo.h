#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <cereal/archives/portable_binary.hpp>

#include "LoadBudget.h"
#include "MemoryStreamBuffers.h"

// Raw reading and writing on the portable binary archives. Counts come from files that may be
// damaged, so readers never allocate for a count up front: they grow in bounded chunks while the
// data actually arrives, and a count beyond the data runs the archive out of input instead of
// reserving gigabytes. Inside a data blob the remaining bytes are known, and a count that cannot fit
// into them is refused at once. What they allocate counts against the load budget.
namespace cereal
{
    inline constexpr size_t ReadChunkBytes = size_t(1) << 20;

    // The data blob whose nested archive is being read on this thread. Blobs are read strictly nested,
    // so the entries form a stack through `outer`.
    struct ActiveBlob
    {
        PortableBinaryInputArchive const* archive;
        MemoryInputBuffer* buffer;
        ActiveBlob* outer;
    };
    extern constinit thread_local ActiveBlob* innermostBlob;

    // The buffer of the blob that the archive reads, or null for the top-level archive of a stream.
    inline MemoryInputBuffer* findBlobBuffer(PortableBinaryInputArchive const& archive)
    {
        return innermostBlob && innermostBlob->archive == &archive ? innermostBlob->buffer : nullptr;
    }

    // A record has a few dozen fields; a count of many more is damage, also outside blobs where the
    // remaining bytes are not known.
    inline constexpr uint64_t MaxFieldsPerRecord = 65536;

    inline void checkFieldCount(uint64_t count)
    {
        if (count > MaxFieldsPerRecord) {
            throw Exception("The data is damaged: a record claims " + std::to_string(count) + " fields.");
        }
    }

    // A count read from the archive, of elements that each take at least minBytesPerElement.
    inline void checkCountFits(PortableBinaryInputArchive const& archive, uint64_t count, uint64_t minBytesPerElement)
    {
        auto const buffer = findBlobBuffer(archive);
        if (buffer && count > buffer->getRemainingSize() / minBytesPerElement) {
            throw Exception(
                "The data is damaged: a count of " + std::to_string(count) + " needs more than the " + std::to_string(buffer->getRemainingSize())
                + " bytes that remain.");
        }
    }

    // The archive's own message for missing bytes names its stream; this one says what happened. The bytes asked
    // for are only the next chunk of a read, not what the file lacks, which is not known here.
    template <size_t ElementSize>
    void loadExactly(PortableBinaryInputArchive& archive, void* data, std::streamsize size)
    {
        try {
            archive.template loadBinary<ElementSize>(data, size);
        } catch (Exception const&) {
            throw Exception("The data ends early: the file is cut short or damaged.");
        }
    }

    template <typename T>
    void writeValue(PortableBinaryOutputArchive& archive, T const& value)
    {
        static_assert(std::is_arithmetic_v<T>);
        archive.template saveBinary<sizeof(T)>(&value, sizeof(T));
    }

    template <typename T>
    T readValue(PortableBinaryInputArchive& archive)
    {
        static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
        T result;
        loadExactly<sizeof(T)>(archive, &result, sizeof(T));
        return result;
    }

    inline void writeBool(PortableBinaryOutputArchive& archive, bool value)
    {
        writeValue<uint8_t>(archive, value ? 1 : 0);
    }
    // A flag stored as another byte than 0 and 1: no writer stores one, and taking it as true would load another
    // file as the same world. Thrown once the byte has been read, so that a reader may name the field and go on.
    class StoredFlagOutOfRange : public Exception
    {
    public:
        explicit StoredFlagOutOfRange(uint8_t byte)
            : Exception("The data is damaged: a flag is stored as " + std::to_string(byte) + ", which is neither 0 nor 1.")
            , _byte(byte)
        {}

        uint8_t getByte() const { return _byte; }

    private:
        uint8_t _byte;
    };

    // The same for the byte that marks an optional value present (0) or empty (1). Thrown before the value, whose
    // bytes follow only when it is present: the reader cannot go on behind it.
    class StoredOptionalFlagOutOfRange : public StoredFlagOutOfRange
    {
    public:
        using StoredFlagOutOfRange::StoredFlagOutOfRange;
    };

    // Whether the byte that precedes an optional value marks it empty.
    inline bool isEmptyOptional(uint8_t byte)
    {
        if (byte > 1) {
            throw StoredOptionalFlagOutOfRange(byte);
        }
        return byte == 1;
    }

    inline bool toFlag(uint8_t byte)
    {
        if (byte > 1) {
            throw StoredFlagOutOfRange(byte);
        }
        return byte == 1;
    }
    inline bool readBool(PortableBinaryInputArchive& archive)
    {
        return toFlag(readValue<uint8_t>(archive));
    }

    inline void writeCount(PortableBinaryOutputArchive& archive, uint64_t count)
    {
        writeValue(archive, count);
    }
    inline uint64_t readCount(PortableBinaryInputArchive& archive)
    {
        return readValue<uint64_t>(archive);
    }

    // Elements are arithmetic or plain aggregates of one arithmetic type (RealVector2D, IntVector2D).
    template <size_t ElementSize, typename T>
    void writeElements(PortableBinaryOutputArchive& archive, std::vector<T> const& values)
    {
        writeCount(archive, values.size());
        if (!values.empty()) {
            archive.template saveBinary<ElementSize>(values.data(), static_cast<std::streamsize>(values.size() * sizeof(T)));
        }
    }

    template <size_t ElementSize, typename T>
    void readElements(PortableBinaryInputArchive& archive, std::vector<T>& values)
    {
        auto const count = readCount(archive);
        checkCountFits(archive, count, sizeof(T));
        checkDataClaim(count > UINT64_MAX / sizeof(T) ? UINT64_MAX : count * sizeof(T));
        values.clear();
        // Inside a blob the count fits the bytes at hand and is taken at once; elsewhere the vector grows in
        // chunks while the data arrives. Either way the capacity allocated is the capacity charged.
        auto const inBlob = findBlobBuffer(archive) != nullptr;
        size_t const chunkElements = std::max<size_t>(1, ReadChunkBytes / sizeof(T));
        uint64_t remaining = count;
        while (remaining > 0) {
            auto const chunk = static_cast<size_t>(inBlob ? remaining : std::min<uint64_t>(remaining, chunkElements));
            auto const offset = values.size();
            if (offset + chunk > values.capacity()) {
                auto const capacity = static_cast<size_t>(std::min<uint64_t>(count, std::max(offset + chunk, 2 * values.capacity())));
                chargeHeapAllocation((capacity - values.capacity()) * sizeof(T));
                values.reserve(capacity);
            }
            values.resize(offset + chunk);
            loadExactly<ElementSize>(archive, values.data() + offset, static_cast<std::streamsize>(chunk * sizeof(T)));
            remaining -= chunk;
        }
    }

    inline void writeBytes(PortableBinaryOutputArchive& archive, std::string const& bytes)
    {
        writeCount(archive, bytes.size());
        if (!bytes.empty()) {
            archive.template saveBinary<1>(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
    }

    inline void readBytes(PortableBinaryInputArchive& archive, uint64_t count, std::string& bytes)
    {
        checkCountFits(archive, count, 1);
        checkDataClaim(count);
        bytes.clear();
        // Room for what the data limit lets arrive is taken at once, so that growing does not hold the old and
        // the new block together; pages take memory only once the chunks are read into them, as they are charged.
        if (count <= getUnreadDataAllowance()) {
            bytes.reserve(static_cast<size_t>(count));
        }
        uint64_t remaining = count;
        while (remaining > 0) {
            auto const chunk = static_cast<size_t>(std::min<uint64_t>(remaining, ReadChunkBytes));
            chargeHeapAllocation(chunk);
            auto const offset = bytes.size();
            bytes.resize(offset + chunk);
            loadExactly<1>(archive, bytes.data() + offset, static_cast<std::streamsize>(chunk));
            remaining -= chunk;
        }
    }

    // Passes over count bytes without keeping them: inside a blob by moving its position, elsewhere through one
    // small chunk, so that skipped data takes no memory of the load budget.
    inline void skipBytes(PortableBinaryInputArchive& archive, uint64_t count)
    {
        if (auto const buffer = findBlobBuffer(archive)) {
            checkCountFits(archive, count, 1);
            buffer->skip(static_cast<size_t>(count));
            return;
        }
        checkDataClaim(count);
        constexpr uint64_t SkipChunkBytes = 64 * 1024;
        std::vector<char> chunk(static_cast<size_t>(std::min(count, SkipChunkBytes)));
        for (uint64_t remaining = count; remaining > 0;) {
            auto const size = std::min<uint64_t>(remaining, SkipChunkBytes);
            loadExactly<1>(archive, chunk.data(), static_cast<std::streamsize>(size));
            remaining -= size;
        }
    }

    inline std::string readBytes(PortableBinaryInputArchive& archive)
    {
        std::string result;
        readBytes(archive, readCount(archive), result);
        return result;
    }
}

#include "Persister/Interface/SerializerService.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <ios>
#include <new>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string_view>
#include <thread>

#include <boost/property_tree/json_parser.hpp>

#include "Base/AtomicFileWriter.h"
#include "Base/AvailableMemory.h"
#include "Base/Const.h"
#include "Base/FileSystemErrorText.h"
#include "Base/FreedMemory.h"
#include "Base/KivoException.h"
#include "Base/LoggingService.h"
#include "Base/RegularFile.h"
#include "Base/VersionCheckService.h"
#include "Data/Parameters/ParameterCorrections.h"
#include "Data/Parameters/ParametersParser.h"

#include "ArchiveFailureText.h"
#include "BlobLengthPlan.h"
#include "LoadBudget.h"
#include "LoadedContentCheck.h"
#include "MemoryStreamBuffers.h"
#include "RecordFunctions.h"
#include "SaveCompressions.h"
#include "SaveCorrection.h"
#include "SimulationRecordKeys.h"
#include "ZstdStreams.h"

namespace
{
    std::atomic<uint64_t> largestCompressedBytesForTests = 0;

    constexpr int CompressionLevel = 13;
    constexpr int MaxSimulationCompressionWorkers = 8;
    // A version text is short; a longer length field means the bytes are not one of our containers.
    constexpr uint64_t MaxVersionLength = 64;

    constexpr uint64_t MaxParametersFileBytes = 8 * cereal::MiB;

    thread_local std::string lastErrorMessage;
    thread_local std::string lastErrorReason;
    thread_local bool lastFailureIsMemoryShortage = false;
    thread_local std::vector<std::string> lastLoadCorrections;
    thread_local std::vector<std::string> lastSaveCorrections;

    // Only a regular file is read; anything else (a device, a pipe) is refused.
    void checkStoredFile(std::filesystem::path const& path, cereal::LoadLimits const& limits)
    {
        RegularFile::check(path, limits.maxDataBytes, std::string(limits.subject) + " file");
    }

    // What a worker at the save's level takes at most: its tables, the input and output of its job, its stack.
    constexpr uint64_t CompressionWorkerBytes = uint64_t(160) << 20;

    // No more workers than half of what the machine still gives holds: the rest of the program keeps its room
    // while it saves.
    int getSimulationCompressionWorkers()
    {
        auto const hardwareThreads = static_cast<int>(std::thread::hardware_concurrency());
        auto result = std::min(hardwareThreads, MaxSimulationCompressionWorkers);
        if (auto const available = readAvailableMemory()) {
            result = static_cast<int>(std::min<uint64_t>(result, *available / (2 * CompressionWorkerBytes)));
        }
        return result;
    }

    std::string toUtf8(std::filesystem::path const& path)
    {
        auto const text = path.u8string();
        return std::string(reinterpret_cast<char const*>(text.data()), text.size());
    }

    void logStart(std::string const& message)
    {
        LoggingService::get()->log(LogPriority::Important, message);
    }

    // Runs a throwing operation as a bool one: the reason of a failure goes to this thread's last error.
    template <typename Operation>
    bool reportFailure(std::string const& what, Operation&& operation)
    {
        lastErrorMessage.clear();
        lastErrorReason.clear();
        lastFailureIsMemoryShortage = false;
        lastLoadCorrections.clear();
        lastSaveCorrections.clear();
        try {
            operation();
            return true;
        } catch (FileNotSavedException const& exception) {
            lastErrorReason = exception.what();
            lastErrorMessage = lastErrorReason;
            return false;
        } catch (std::bad_alloc const&) {
            lastFailureIsMemoryShortage = true;
            lastErrorReason = "there was not enough memory for the data.";
        } catch (std::exception const& exception) {
            lastErrorReason = cereal::describeArchiveFailure(exception);
        } catch (...) {
            lastErrorReason = "unknown error";
        }
        lastErrorMessage = what + ": " + lastErrorReason;
        return false;
    }

    template <typename TopRecord>
    void writeContainer(std::ostream& stream, TopRecord& topRecord)
    {
        cereal::PortableBinaryOutputArchive archive(stream);
        cereal::writeBytes(archive, Const::ProgramVersion);
        cereal::clearScopeReadFailure();
        cereal::serializeDesc(cereal::ScopeMode::Save, archive, topRecord);
        // A saving scope absorbs failures of nested records; a file missing them must not count as saved.
        if (cereal::scopeReadFailed) {
            cereal::throwScopeReadFailure("The data could not be written: ");
        }
    }

    // Refuses, before anything is written to a file, data that its reader would refuse for its size.
    template <typename TopRecord>
    std::string
    compressContainer(TopRecord& topRecord, cereal::BlobLengthPlan const& plan, cereal::LoadLimits const& limits, zstd::CompressionSettings const& settings)
    {
        std::ostringstream target(std::ios::binary);
        {
            zstd::ostream stream(target, settings);
            try {
                plan.write(stream, [&](std::ostream& planned) { writeContainer(planned, topRecord); });
            } catch (...) {
                // The archive only learns that its bytes were not taken; the compressor knows why.
                stream.throwIfCompressionFailed();
                throw;
            }
            stream.flush();
            stream.throwIfCompressionFailed();
            if (!stream) {
                throw std::runtime_error("Compression failed.");
            }
            cereal::checkWrittenDataFits(limits, stream.getInputBytes());
        }
        auto const largestBytes = largestCompressedBytesForTests.load();
        if (largestBytes != 0 && static_cast<uint64_t>(target.tellp()) > largestBytes) {
            throw std::bad_alloc();
        }
        return std::move(target).str();
    }

    // Where the system refuses a compression its threads or memory, the next one that needs less writes the data.
    template <typename TopRecord>
    std::string writeCompressedContainer(TopRecord& topRecord, cereal::LoadLimits const& limits, int maxWorkers)
    {
        auto const compressions = SaveCompressions::get(CompressionLevel, maxWorkers);
        auto const plan = cereal::BlobLengthPlan::count([&](std::ostream& counted) { writeContainer(counted, topRecord); });
        for (size_t index = 0;; ++index) {
            bool const isLast = index + 1 == compressions.size();
            try {
                auto result = compressContainer(topRecord, plan, limits, compressions[index]);
                if (index > 0) {
                    logStart("the system refused the compression with more threads or memory; written with " + SaveCompressions::describe(compressions[index]));
                }
                return result;
            } catch (std::bad_alloc const&) {
                if (isLast) {
                    throw;
                }
            } catch (zstd::CompressionException const& exception) {
                if (isLast) {
                    if (exception.isMemoryShortage()) {
                        throw std::bad_alloc();
                    }
                    throw;
                }
            }
            FreedMemory::handBack();
        }
    }

    // Every simulation that is saved goes through here: what the reader would refuse or correct is written as
    // it would be corrected, and said.
    std::string writeSimulationContainer(SimulationDesc const& simulation)
    {
        auto correction = correctForSaving(simulation);
        // Saving only reads through the reference.
        auto& written = correction.corrected ? *correction.corrected : const_cast<SimulationDesc&>(simulation);
        auto result = writeCompressedContainer(written, cereal::SimulationLoadLimits, getSimulationCompressionWorkers());
        for (auto const& sentence : correction.sentences) {
            LoggingService::get()->log(LogPriority::Important, SerializerService::SaveCorrectionPrefix + sentence);
        }
        lastSaveCorrections = std::move(correction.sentences);
        return result;
    }

    // Data that holds no version where kivo writes one (a zstd frame of other bytes) is no file of kivo's.
    std::string describeNoKivoFile(cereal::LoadLimits const& limits)
    {
        return std::string("The file is not ") + limits.file + ", or it is damaged.";
    }

    std::string readVersion(cereal::PortableBinaryInputArchive& archive, cereal::LoadLimits const& limits)
    {
        auto const length = cereal::readCount(archive);
        if (length > MaxVersionLength) {
            throw std::runtime_error(describeNoKivoFile(limits));
        }
        std::string version;
        cereal::readBytes(archive, length, version);
        return version;
    }

    // Printable ASCII only: other bytes of a damaged header would garble the message or end it early.
    bool isQuotable(std::string const& version)
    {
        return !version.empty() && std::ranges::all_of(version, [](char c) { return c >= ' ' && c <= '~'; });
    }

    // False for a text that is no version or one too old to be read.
    bool isReadableVersion(std::string const& version, cereal::LoadLimits const& limits, std::string& reason)
    {
        auto const& versionCheck = VersionCheckService::get();
        if (!versionCheck.isVersionValid(version)) {
            reason = describeNoKivoFile(limits);
            if (isQuotable(version)) {
                reason += " It gives '" + version + "' as its version, which this program cannot read.";
            }
            return false;
        }
        if (versionCheck.isVersionOutdated(versionCheck.parseVersion(version))) {
            reason = "The file was written by the older version " + version + ", which this program (version " + Const::ProgramVersion + ") cannot read.";
            return false;
        }
        return true;
    }

    template <typename TopRecord, typename DecompressingStream>
    void readContainer(DecompressingStream& stream, TopRecord& topRecord, cereal::LoadLimits const& limits)
    {
        stream.limitOutput(limits.maxDataBytes, cereal::describeDataLimit(limits));
        stream.expectContent(limits.file);
        cereal::LoadBudgetScope budget(limits, stream.getOutputBytes());
        cereal::PortableBinaryInputArchive archive(stream);
        auto const version = readVersion(archive, limits);
        std::string reason;
        if (!isReadableVersion(version, limits, reason)) {
            throw std::runtime_error(reason);
        }
        // A newer writer may store fields or meanings this program does not know; reading them as far as
        // they are known would run another world than the one saved.
        auto const& versionCheck = VersionCheckService::get();
        if (versionCheck.isVersionNewer(versionCheck.parseVersion(version))) {
            throw std::runtime_error(
                "The file was written by the newer version " + version + ", which this program (version " + Const::ProgramVersion + ") cannot read.");
        }
        cereal::clearScopeReadFailure();
        cereal::takeReadCorrections();
        cereal::serializeDesc(cereal::ScopeMode::Load, archive, topRecord);
        if (cereal::scopeReadFailed) {
            cereal::throwScopeReadFailure("The file could not be read. ");
        }
        // Reading on makes zstd verify the frame checksum; nothing may follow the top record.
        char next = 0;
        if (stream.rdbuf()->sgetn(&next, 1) > 0) {
            throw std::runtime_error("The data goes on after the end of the archive.");
        }
        if (!stream.isAtFrameEnd()) {
            throw std::runtime_error("The data ends early.");
        }
    }

    // What a load needs only while it reads (the copy of the data, the records of a refused file) is freed in
    // many small blocks, which the allocator keeps; a long-running server would hold them for good.
    class ReturnFreedMemoryAtEnd
    {
    public:
        ReturnFreedMemoryAtEnd() = default;
        ~ReturnFreedMemoryAtEnd() { FreedMemory::handBack(); }

        ReturnFreedMemoryAtEnd(ReturnFreedMemoryAtEnd const&) = delete;
        ReturnFreedMemoryAtEnd& operator=(ReturnFreedMemoryAtEnd const&) = delete;
    };

    void keepLoadCorrections(std::vector<std::string> corrections)
    {
        for (auto const& correction : corrections) {
            LoggingService::get()->log(LogPriority::Important, "corrected while loading: " + correction);
        }
        lastLoadCorrections = std::move(corrections);
    }

    // The stored simulation is read into a copy so that a failed load leaves the caller's untouched;
    // data entries the stored record lacks keep the caller's values, as an in-place read would.
    template <typename DecompressingStream>
    void readSimulation(DecompressingStream& stream, SimulationDesc& data)
    {
        ReturnFreedMemoryAtEnd returnFreedMemory;
        auto result = data;
        readContainer(stream, result, cereal::SimulationLoadLimits);
        auto corrections = cereal::takeReadCorrections();
        for (auto& correction : checkLoadedSimulation(result)) {
            corrections.emplace_back(std::move(correction));
        }
        for (auto& correction : clampLoadedParameters(result._worldSize, result._parameters)) {
            corrections.emplace_back(std::move(correction));
        }
        data = std::move(result);
        keepLoadCorrections(std::move(corrections));
    }

    ContentDesc createGenomeContainerContent(GenomeDesc const& genome)
    {
        ContentDesc result;
        result._genomes.push_back(genome);
        CreatureDesc creature;
        creature._genomeId = genome._id;
        result._creatures.push_back(creature);
        return result;
    }

    template <typename DecompressingStream>
    void readGenome(DecompressingStream& stream, GenomeDesc& genome)
    {
        ContentDesc content;
        readContainer(stream, content, cereal::GenomeLoadLimits);
        if (content._genomes.size() != 1) {
            throw std::runtime_error("Expected exactly one genome, found " + std::to_string(content._genomes.size()) + ".");
        }
        checkLoadedGenome(content._genomes.front());
        genome = std::move(content._genomes.front());
        keepLoadCorrections(cereal::takeReadCorrections());
    }

    // A downloaded content may take a gigabyte: it is read where it lies, where a string stream would hold a
    // copy of it.
    struct ViewStream
    {
        explicit ViewStream(std::string const& text)
            : buffer(text.data(), text.size())
            , stream(&buffer)
        {}
        ViewStream(ViewStream const&) = delete;
        ViewStream& operator=(ViewStream const&) = delete;

        MemoryInputBuffer buffer;
        std::istream stream;
    };

    // Called right after the stream was opened, while errno still holds the system's reason of a failure.
    void checkOpened(zstd::ifstream const& stream, std::filesystem::path const& path)
    {
        if (!stream) {
            throw std::runtime_error(
                "The file '" + toUtf8(path) + "' could not be opened: " + FileSystemErrorText::describe(errno, FileSystemErrorText::FileAccess::Read) + ".");
        }
    }
}

SerializerService& SerializerService::get()
{
    static SerializerService instance;
    return instance;
}

bool SerializerService::serializeSimulationToFile(std::filesystem::path const& filename, SimulationDesc const& data) const
{
    logStart("save simulation to " + toUtf8(filename));
    return reportFailure("Could not save the simulation to '" + toUtf8(filename) + "'", [&] {
        writeFileAtomically(filename, writeSimulationContainer(data), FileFlush::ToDisk, SimulationFileFolders);
    });
}

bool SerializerService::deserializeSimulationFromFile(SimulationDesc& data, std::filesystem::path const& filename) const
{
    logStart("load simulation from " + toUtf8(filename));
    return reportFailure("Could not load the simulation from '" + toUtf8(filename) + "'", [&] {
        checkStoredFile(filename, cereal::SimulationLoadLimits);
        zstd::ifstream stream(filename, std::ios::in);
        checkOpened(stream, filename);
        readSimulation(stream, data);
    });
}

bool SerializerService::serializeSimulationToString(std::string& output, SimulationDesc const& data) const
{
    return reportFailure("Could not serialize the simulation", [&] { output = writeSimulationContainer(data); });
}

bool SerializerService::deserializeSimulationFromString(SimulationDesc& data, std::string const& input) const
{
    return reportFailure("Could not deserialize the simulation", [&] {
        ViewStream source(input);
        zstd::istream stream(source.stream);
        readSimulation(stream, data);
    });
}

bool SerializerService::serializeGenomeToFile(std::filesystem::path const& filename, GenomeDesc const& genome) const
{
    logStart("save genome to " + toUtf8(filename));
    return reportFailure("Could not save the genome to '" + toUtf8(filename) + "'", [&] {
        auto content = createGenomeContainerContent(genome);
        writeFileAtomically(filename, writeCompressedContainer(content, cereal::GenomeLoadLimits, 0));
    });
}

bool SerializerService::deserializeGenomeFromFile(GenomeDesc& genome, std::filesystem::path const& filename) const
{
    logStart("load genome from " + toUtf8(filename));
    return reportFailure("Could not load the genome from '" + toUtf8(filename) + "'", [&] {
        checkStoredFile(filename, cereal::GenomeLoadLimits);
        zstd::ifstream stream(filename, std::ios::in);
        checkOpened(stream, filename);
        readGenome(stream, genome);
    });
}

bool SerializerService::serializeGenomeToString(std::string& output, GenomeDesc const& genome) const
{
    return reportFailure("Could not serialize the genome", [&] {
        auto content = createGenomeContainerContent(genome);
        output = writeCompressedContainer(content, cereal::GenomeLoadLimits, 0);
    });
}

std::optional<std::string> SerializerService::describeGenomeTooLargeToSave(GenomeDesc const& genome) const
{
    // The bytes of the container as the save writes them, counted instead of compressed.
    class CountingBuffer : public std::streambuf
    {
    public:
        uint64_t numBytes = 0;

    protected:
        int_type overflow(int_type character) override
        {
            if (!traits_type::eq_int_type(character, traits_type::eof())) {
                ++numBytes;
            }
            return traits_type::not_eof(character);
        }
        std::streamsize xsputn(char const*, std::streamsize count) override
        {
            numBytes += static_cast<uint64_t>(count);
            return count;
        }
    };
    auto content = createGenomeContainerContent(genome);
    CountingBuffer counter;
    std::ostream stream(&counter);
    writeContainer(stream, content);
    return cereal::describeOversizedData(cereal::GenomeLoadLimits, counter.numBytes);
}

bool SerializerService::deserializeGenomeFromString(GenomeDesc& genome, std::string const& input) const
{
    return reportFailure("Could not deserialize the genome", [&] {
        ViewStream source(input);
        zstd::istream stream(source.stream);
        readGenome(stream, genome);
    });
}

bool SerializerService::serializeSimulationParametersToFile(std::filesystem::path const& filename, SimulationParameters const& parameters) const
{
    logStart("save simulation parameters to " + filename.string());
    return reportFailure("Could not save the simulation parameters to '" + filename.string() + "'", [&] {
        std::ostringstream text(std::ios::binary);
        boost::property_tree::write_json(text, ParametersParser::get().encode(parameters), true);
        writeFileAtomically(filename, text.str());
    });
}

bool SerializerService::deserializeSimulationParametersFromFile(SimulationParameters& parameters, std::filesystem::path const& filename) const
{
    logStart("load simulation parameters from " + filename.string());
    return reportFailure("Could not load the simulation parameters from '" + filename.string() + "'", [&] {
        std::vector<std::string> corrections;
        parameters = ParametersParser::get().decodeFromJsonString(RegularFile::read(filename, MaxParametersFileBytes, "a parameters file"), &corrections);
        keepLoadCorrections(std::move(corrections));
    });
}

bool SerializerService::deserializeSimulationSummaryFromFile(SimulationFileSummary& summary, std::filesystem::path const& filename) const
{
    return reportFailure("Could not load the simulation from '" + toUtf8(filename) + "'", [&] {
        auto const& limits = cereal::SimulationLoadLimits;
        checkStoredFile(filename, limits);
        zstd::ifstream stream(filename, std::ios::in);
        checkOpened(stream, filename);
        stream.limitOutput(limits.maxDataBytes, cereal::describeDataLimit(limits));
        stream.expectContent(limits.file);
        cereal::LoadBudgetScope budget(limits, stream.getOutputBytes());
        cereal::PortableBinaryInputArchive archive(stream);
        SimulationFileSummary result;
        result.version = readVersion(archive, limits);
        std::string reason;
        if (!isReadableVersion(result.version, limits, reason)) {
            throw std::runtime_error(reason);
        }
        // Only the scalars of the simulation record: the world is not read.
        auto const scalars = cereal::readScalarMap(
            archive, [](int32_t key) { return key == SimulationRecordKeys::Timestep.id || key == SimulationRecordKeys::WorldSize.id; });
        if (auto const timestep = scalars.find(SimulationRecordKeys::Timestep.id); timestep != scalars.end()) {
            if (!cereal::scalar_conversion::convertScalar(timestep->second, result.timestep).isDone()) {
                result.timestep = 0;
            }
        }
        auto const worldSize = scalars.find(SimulationRecordKeys::WorldSize.id);
        if (worldSize == scalars.end()) {
            throw std::runtime_error(SimulationRecordKeys::NoSimulationMessage);
        }
        if (auto const value = std::get_if<IntVector2D>(&worldSize->second)) {
            result.worldSize = *value;
        }
        summary = result;
    });
}

std::string SerializerService::getLastErrorMessage()
{
    return lastErrorMessage;
}

std::string SerializerService::getLastErrorReason()
{
    return lastErrorReason;
}

bool SerializerService::isLastFailureMemoryShortage()
{
    return lastFailureIsMemoryShortage;
}

std::vector<std::string> SerializerService::getLastLoadCorrections()
{
    return lastLoadCorrections;
}

std::vector<std::string> SerializerService::getLastSaveCorrections()
{
    return lastSaveCorrections;
}

void SerializerService::testOnly_setLargestCompressedBytes(uint64_t bytes)
{
    largestCompressedBytesForTests = bytes;
}

std::string SerializerService::describeSaveCorrections(std::vector<std::string> const& corrections)
{
    std::string result;
    for (auto const& correction : corrections) {
        result += std::string(" ") + SaveCorrectionPrefix + correction;
    }
    return result;
}

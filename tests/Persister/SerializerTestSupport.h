#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <zstd.h>

#include "Base/Const.h"
#include "Data/Description/ObjectDesc.h"
#include "Data/Description/SimulationDesc.h"
#include "Persister/Impl/RecordFunctions.h"
#include "Persister/Impl/ZstdStreams.h"

// A fresh folder below the test build's temporary folder, removed again at the end of the test.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        auto const base = std::getenv("KIVO_TEST_TMP") ? std::filesystem::path(std::getenv("KIVO_TEST_TMP")) : std::filesystem::temp_directory_path();
        static int counter = 0;
        _path = base / ("serializer-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~TemporaryFolder() { std::filesystem::remove_all(_path); }

    std::filesystem::path const& get() const { return _path; }

private:
    std::filesystem::path _path;
};

inline ObjectDesc solidAt(uint64_t id, RealVector2D const& pos)
{
    ObjectDesc result(false);
    result._id = id;
    result._pos = pos;
    result._type = SolidDesc();
    return result;
}

inline std::string readFileBytes(std::filesystem::path const& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

inline void writeFileBytes(std::filesystem::path const& path, std::string const& bytes)
{
    std::ofstream stream(path, std::ios::binary);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string decompress(std::string const& compressed)
{
    std::istringstream source(compressed, std::ios::binary);
    zstd::istream stream(source);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// A container as another program version would write it: any version text, any top record.
template <typename TopRecord>
std::string createContainer(std::string const& version, TopRecord topRecord)
{
    std::ostringstream target(std::ios::binary);
    {
        zstd::ostream stream(target, 3, 0);
        cereal::PortableBinaryOutputArchive archive(stream);
        cereal::writeBytes(archive, version);
        cereal::serializeDesc(cereal::ScopeMode::Save, archive, topRecord);
    }
    return target.str();
}

// A creature of one cell, whose stored count says numCells: a save corrects it, a load refuses it.
inline ContentDesc createCreatureCountingCells(int32_t numCells)
{
    ContentDesc result;
    GenomeDesc genome;
    genome._id = 3;
    CreatureDesc creature;
    creature._id = 2;
    ObjectDesc cell;
    cell._id = 1;
    cell._pos = {10, 10};
    result.addCreature({cell}, creature, genome);
    result._creatures.front()._numCells = numCells;
    return result;
}

// A simulation file exactly as the description holds it: a save would correct what the reader refuses.
inline std::string createSimulationFileAsHeld(SimulationDesc const& simulation)
{
    return createContainer(Const::ProgramVersion, simulation);
}

// A container whose top record is written by hand (raw scope bytes without their endianness byte).
inline std::string createContainerWithRawTopRecord(std::string const& rawScope)
{
    std::ostringstream target(std::ios::binary);
    {
        zstd::ostream stream(target, 3, 0);
        cereal::PortableBinaryOutputArchive archive(stream);
        cereal::writeBytes(archive, Const::ProgramVersion);
        stream.write(rawScope.data(), static_cast<std::streamsize>(rawScope.size()));
    }
    return target.str();
}

// A simulation file whose parameters text holds a byte that belongs to no UTF-8 character, as a download
// damaged on its way may.
inline std::string createSimulationWithDamagedParametersText()
{
    auto data = decompress(createSimulationFileAsHeld(SimulationDesc()));
    data[data.find("Simulation parameters")] = '\xff';
    std::ostringstream target(std::ios::binary);
    {
        zstd::ostream stream(target, 3, 0);
        stream.write(data.data(), static_cast<std::streamsize>(data.size()));
    }
    return target.str();
}

// kivo-make-solids-file FILE COUNT [WIDTH HEIGHT]: writes a simulation file of COUNT minimal solids, each stored with
// its position, an empty connection list and the solid kind only (no id, no energy: the reader gives them their
// defaults), all at the centre of a world of WIDTH x HEIGHT (1000 x 1000 if not given). Equal records compress a
// thousandfold and more: 3.1 million solids (268 MB of data) take about 30 KB. The file is written as it streams,
// so that making it takes no memory of its size.
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "Base/Const.h"
#include "Data/Description/Fields/SerializationKeys.h"
#include "Data/Description/ObjectDesc.h"
#include "Data/Description/SimulationDesc.h"
#include "Persister/Impl/RecordFunctions.h"
#include "Persister/Impl/ScalarValue.h"
#include "Persister/Impl/SimulationRecordKeys.h"
#include "Persister/Impl/ZstdStreams.h"

namespace
{
    template <typename Write>
    std::string archiveBytes(Write const& write, bool withEndiannessByte)
    {
        std::ostringstream stream(std::ios::binary);
        {
            cereal::PortableBinaryOutputArchive archive(stream);
            write(archive);
        }
        auto result = stream.str();
        return withEndiannessByte ? result : result.substr(1);
    }

    void writeScalar(cereal::PortableBinaryOutputArchive& archive, int32_t key, cereal::ScalarValue const& value)
    {
        cereal::writeValue<int32_t>(archive, key);
        cereal::writeValue<uint32_t>(archive, static_cast<uint32_t>(value.index()));
        cereal::writeScalarValue(archive, value);
    }

    // One stored solid as a list holds it: a scope of one scalar (the position) and two blobs (connections, kind).
    std::string solidRecord(RealVector2D const& pos)
    {
        namespace Key = SerializationKeys::Object;
        auto const emptyList = archiveBytes([](auto& archive) { cereal::writeCount(archive, 0); }, true);
        decltype(ObjectDesc::_type) kind = SolidDesc();
        auto const kindBlob = archiveBytes([&](auto& archive) { cereal::writeDataContent(archive, kind); }, true);
        return archiveBytes(
            [&](auto& archive) {
                cereal::writeCount(archive, 1);
                writeScalar(archive, Key::Pos.id, cereal::ScalarValue(pos));
                cereal::writeCount(archive, 2);
                cereal::writeValue<int32_t>(archive, Key::Connections.id);
                cereal::writeValue<int32_t>(archive, Key::Type.id);
                cereal::writeBytes(archive, emptyList);
                cereal::writeBytes(archive, kindBlob);
            },
            false);
    }

    template <typename Record>
    std::string recordBlob(Record& record)
    {
        return archiveBytes([&](auto& archive) { cereal::serializeDesc(cereal::ScopeMode::Save, archive, record); }, true);
    }

    std::string countBytes(uint64_t count)
    {
        return archiveBytes([&](auto& archive) { cereal::writeCount(archive, count); }, false);
    }
}

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 5) {
        std::cerr << "usage: kivo-make-solids-file FILE COUNT [WIDTH HEIGHT]\n";
        return 2;
    }
    std::string const path = argv[1];
    auto const count = std::stoull(argv[2]);
    IntVector2D const worldSize{argc == 5 ? std::stoi(argv[3]) : 1000, argc == 5 ? std::stoi(argv[4]) : 1000};

    RealVector2D const center{static_cast<float>(worldSize.x) / 2, static_cast<float>(worldSize.y) / 2};
    auto const record = solidRecord(center);
    StatisticsHistoryData statistics;
    SimulationParameters parameters;
    auto const endianness = archiveBytes([](auto&) {}, true);
    auto const emptyList = archiveBytes([](auto& archive) { cereal::writeCount(archive, 0); }, true);

    // The content scope: no scalars, the object list and four empty lists (energies, creatures, genomes, spawning points).
    auto const objectListBytes = endianness.size() + countBytes(count).size() + count * record.size();
    auto const contentHead = archiveBytes(
        [&](auto& archive) {
            cereal::writeCount(archive, 0);
            cereal::writeCount(archive, 5);
            for (int32_t key = 0; key < 5; ++key) {
                cereal::writeValue<int32_t>(archive, key);
            }
            cereal::writeCount(archive, objectListBytes);
        },
        true);
    auto const contentTail = archiveBytes(
        [&](auto& archive) {
            for (int i = 0; i < 4; ++i) {
                cereal::writeBytes(archive, emptyList);
            }
        },
        false);
    auto const contentBytes = contentHead.size() + objectListBytes + contentTail.size();

    // The top record: time step, world size and the content.
    auto const top = archiveBytes(
        [&](auto& archive) {
            cereal::writeBytes(archive, Const::ProgramVersion);
            cereal::writeCount(archive, 5);
            writeScalar(archive, SimulationRecordKeys::Timestep.id, cereal::ScalarValue(uint64_t(0)));
            writeScalar(archive, SimulationRecordKeys::RealTime.id, cereal::ScalarValue(std::chrono::milliseconds(0)));
            writeScalar(archive, SimulationRecordKeys::Zoom.id, cereal::ScalarValue(4.0f));
            writeScalar(archive, SimulationRecordKeys::Center.id, cereal::ScalarValue(center));
            writeScalar(archive, SimulationRecordKeys::WorldSize.id, cereal::ScalarValue(worldSize));
            cereal::writeCount(archive, 3);
            cereal::writeValue<int32_t>(archive, SimulationRecordKeys::Statistics.id);
            cereal::writeValue<int32_t>(archive, SimulationRecordKeys::Parameters.id);
            cereal::writeValue<int32_t>(archive, SimulationRecordKeys::Content.id);
            cereal::writeBytes(archive, recordBlob(statistics));
            cereal::writeBytes(archive, recordBlob(parameters));
            cereal::writeCount(archive, contentBytes);
        },
        true);

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    {
        zstd::ostream stream(file, 19, 0);
        stream << top << contentHead << endianness << countBytes(count);
        for (uint64_t i = 0; i < count; ++i) {
            stream.write(record.data(), static_cast<std::streamsize>(record.size()));
        }
        stream << contentTail;
        stream.flush();
    }
    file.close();
    if (!file) {
        std::cerr << "could not write " << path << "\n";
        return 1;
    }
    std::cout << path << ": " << count << " solids, " << (contentBytes >> 20) << " MiB of content data\n";
    return 0;
}

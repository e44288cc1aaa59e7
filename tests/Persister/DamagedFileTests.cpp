/*
 * Builds world, genome and parameter files in memory, most of them damaged, and checks how the
 * serializer answers: with a refusal that carries a given text, with a reported correction, or
 * with a load equal to the stored world. Files arise on two levels. Either a description is
 * changed and then saved, or raw records of keyed scalars and blobs are written by hand and
 * wrapped in a container, which reaches states that a description cannot express. The case tables
 * hold closures that parameterized tests call one at a time. The failure flag and the last message
 * live outside the reader objects, so the order of calls matters.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <malloc.h>
#include <optional>
#include <random>
#include <sstream>
#include <tuple>
#include <utility>

#include <gtest/gtest.h>

#include "Data/Description/Fields/SerializationKeys.h"
#include "Data/Parameters/ParametersParser.h"
#include "Persister/Impl/SimulationRecordKeys.h"
#include "Persister/Interface/SerializerService.h"

#include "AddressSpaceCap.h"
#include "Base/StringHelper.h"
#include "Fuzz/WorldRoundTrip.h"
#include "SerializerTestSupport.h"
#include "TestCaseName.h"

// Damaged and hostile files, and what the fuzzers found: each must be refused with a message that names
// the problem, without crashing, hanging or taking the machine's memory.
namespace
{
    // A NaN compares false with every bound, so a range check made of two comparisons can let it
    // through. The cases that use it therefore expect the text about a finite number and not the
    // one about a range.
    float const NaN = std::numeric_limits<float>::quiet_NaN();
    float const Infinity = std::numeric_limits<float>::infinity();

    using ArchiveWriter = std::function<void(cereal::PortableBinaryOutputArchive&)>;

    // What an archive writes, beginning with its endianness byte (the form of a blob's content).
    std::string archiveBytes(ArchiveWriter const& write)
    {
        std::ostringstream stream(std::ios::binary);
        {
            // Constructing the archive writes the endianness byte, so the result holds at least
            // one byte even if the callback writes nothing. Callers that place a record into an
            // archive already begun cut this byte off with substr(1).
            cereal::PortableBinaryOutputArchive archive(stream);
            write(archive);
        }
        return stream.str();
    }

    // One record in its stored shape: keyed scalar values, then keyed byte strings that hold
    // nested records and lists in archives of their own. Because both parts are vectors and not
    // maps, a case can store a key twice or put the entries in a wrong order.
    struct RawScope
    {
        // The alternative that the value holds is stored along with it, so int32_t(5) and
        // int64_t(5) under one key make two different files.
        std::vector<std::pair<int32_t, cereal::ScalarValue>> scalars;
        std::vector<std::pair<int32_t, std::string>> blobs;  // key and content, keys ascending
    };

    // The layout is the count of scalars, then key, type number and value of each, then the count
    // of blobs, all blob keys and after them all contents. Blobs {105, a} and {107, b} thus come
    // out as 2, 105, 107, a, b. Order and repetition are stored as they stand, without a check,
    // and readRawScope has to mirror any change made here.
    void writeScope(cereal::PortableBinaryOutputArchive& archive, RawScope const& scope)
    {
        cereal::writeCount(archive, scope.scalars.size());
        for (auto const& [key, value] : scope.scalars) {
            cereal::writeValue<int32_t>(archive, key);
            // The position of the alternative in the variant is the type number in the file, the
            // one that messages quote: an IntVector2D stored as a position is reported as type
            // number 30.
            cereal::writeValue<uint32_t>(archive, static_cast<uint32_t>(value.index()));
            cereal::writeScalarValue(archive, value);
        }
        cereal::writeCount(archive, scope.blobs.size());
        for (auto const& [key, content] : scope.blobs) {
            cereal::writeValue<int32_t>(archive, key);
        }
        // The contents go in a second pass because the keys form a table ahead of them. Both loops
        // must run in the same order, since a content is matched to its key by position alone.
        for (auto const& [key, content] : scope.blobs) {
            cereal::writeBytes(archive, content);
        }
    }

    // Gives the form in which one record sits inside another: an archive of its own with its own
    // endianness byte. The top record shares the archive of the container instead and must lose
    // that byte.
    std::string scopeBlob(RawScope const& scope)
    {
        return archiveBytes([&](auto& archive) { writeScope(archive, scope); });
    }

    std::string containerWithTopScope(RawScope const& scope)
    {
        // The top record follows the program version within one archive, whose endianness byte has
        // already been written. A second one left in place here would be read as the first byte of
        // the scalar count and shift all that follows.
        return createContainerWithRawTopRecord(scopeBlob(scope).substr(1));
    }

    // The content, under key 107, is the only entry of the top record. That serves only damage
    // which the reader meets before it asks for the zoom, the parameters or the statistics; other
    // cases start from goodSimulationScope.
    std::string simulationWithContentBlob(std::string const& contentBlob)
    {
        return containerWithTopScope({.scalars = {}, .blobs = {{107, contentBlob}}});
    }

    // Compresses the given bytes as they are, adding neither version nor record. A case can thus
    // alter a decompressed archive and pack it again, or pack something that never was an archive.
    std::string compressRaw(std::string const& raw)
    {
        std::ostringstream target(std::ios::binary);
        {
            // The inner block ends the compressing stream before its target is read. Until then it
            // may hold back data and the end of the frame, so a string taken earlier could be cut
            // short.
            zstd::ostream stream(target, 1, 0);
            stream.write(raw.data(), static_cast<std::streamsize>(raw.size()));
        }
        return target.str();
    }

    // The cases need the description in the file just as it stands, NaN and dangling ids included.
    // A writer that corrected or refused them would keep the damage from ever reaching the reader.
    std::string save(SimulationDesc const& simulation)
    {
        return createSimulationFileAsHeld(simulation);
    }

    // The lone solid lies at (0.5, 0.5), inside a world of 1 x 1 or larger. For a size that the
    // reader accepts, such as the 100 x 100 under the cut and the lengthened archive, the
    // description itself is therefore sound.
    SimulationDesc worldOfSize(IntVector2D const& size)
    {
        SimulationDesc result;
        result._worldSize = size;
        result._content._objects = {solidAt(1, {0.5f, 0.5f})};
        return result;
    }

    // Two solids, 1 at (10, 10) and 2 at (11, 10), are joined at their true distance of 1, with
    // the connection stored on both sides as the reader demands. The change runs last, so it can
    // break a single one of these conditions and leave the others intact.
    SimulationDesc worldWith(std::function<void(ContentDesc&)> const& change)
    {
        SimulationDesc result;
        auto& content = result._content;
        content._objects = {solidAt(1, {10, 10}), solidAt(2, {11, 10})};
        content._objects[0]._connections = {ConnectionDesc{2, 1.0f, 0.0f}};
        content._objects[1]._connections = {ConnectionDesc{1, 1.0f, 0.0f}};
        change(content);
        return result;
    }

    // A good world with every kind of entity whose numbers the reader bounds; each case damages one number.
    SimulationDesc worldOfAllKinds()
    {
        // The records refer to each other in a chain that the reader follows: cell object 6 names
        // creature 5, and creature 5 names genome 7 and counts one cell. Whoever adds or removes a
        // cell here has to adjust _numCells, or every case built on this world is refused for the
        // count.
        auto result = worldWith([](ContentDesc& content) {
            FluidDesc fluid;
            fluid._glow = 0.5f;
            auto fluidObject = solidAt(3, {12, 10});
            fluidObject._type = fluid;
            auto freeCell = solidAt(4, {13, 10});
            freeCell._type = FreeCellDesc();
            CellDesc cell;
            cell._creatureId = 5;
            // One of the accepted cases stores this angle and the creature id again as other
            // number types and expects an equal world. A new value here has to be repeated there.
            cell._frontAngle = 30.0f;
            cell._cellType = DepotDesc();
            // The constructor of a cell is optional. It is present so that cases can damage its
            // energy, or the flag in front of its stored form.
            cell._constructor = ConstructorDesc();
            auto cellObject = solidAt(6, {14, 10});
            cellObject._type = cell;
            // The list now runs 1, 2, 3, 4, 6 by id, so index and id differ: objects[2] is the
            // fluid 3, objects[3] the free cell 4 and objects[4] the cell 6. Cases reach objects
            // by index while the messages name the id, so a new kind belongs at the end.
            content._objects.insert(content._objects.end(), {fluidObject, freeCell, cellObject});
            CreatureDesc creature;
            creature._id = 5;
            creature._genomeId = 7;
            creature._numCells = 1;
            content._creatures = {creature};
            GenomeDesc genome;
            genome._id = 7;
            content._genomes = {genome};
            content._energies = {EnergyDesc().id(8)};
            content._energies[0]._pos = {20, 20};
            content._energies[0]._energy = 10;
            content._spawningPoints = {SpawningPointDesc().id(9)};
        });
        return result;
    }

    // Damages the description before it is written and so suits values that the description's
    // types can hold, such as a NaN or a wrong cell count. Repeated keys, wrong orders and foreign
    // number types need storedWith, which works on the stored form.
    std::string allKindsWith(std::function<void(SimulationDesc&)> const& damage)
    {
        auto simulation = worldOfAllKinds();
        damage(simulation);
        return save(simulation);
    }

    // Relies on the cell object being the fifth in worldOfAllKinds. The reference points into the
    // object list and ends when that list grows.
    CellDesc& cellOf(SimulationDesc& simulation)
    {
        return simulation._content._objects[4].getCellRef();
    }

    // The parameters text as stored, with one value of it replaced.
    std::string parametersWith(std::string const& storedText, std::string const& damagedText)
    {
        auto const parameters = ParametersParser::get().encodeToJsonString(SimulationParameters());
        auto const at = parameters.find(storedText);
        // If a parameter is renamed or the text formatted in another way, the search finds
        // nothing. This reports the text that was sought, so the cause shows and not merely a load
        // that went unexpectedly well.
        EXPECT_NE(std::string::npos, at) << storedText;
        // Only the first occurrence is exchanged: the text before it, the replacement and the text
        // after it are joined. A search text has to be long enough to be unique, which is why the
        // callers pass the name together with its value.
        auto const damaged = parameters.substr(0, at) + damagedText + parameters.substr(at + storedText.size());
        // The parameters record, blob 106, keeps its JSON text in scalar 0. The top record holds
        // nothing else, so these cases also count on the parameters being judged before absent
        // fields are reported.
        return containerWithTopScope({.scalars = {}, .blobs = {{106, scopeBlob({.scalars = {{0, cereal::ScalarValue(damaged)}}, .blobs = {}})}}});
    }

    // A colour timeline of many values stored once and listed for many colours.
    std::string statisticsCopiedPerColour(int numValues, int numColors)
    {
        // The values are stored once, and for the 10000 of the case below that is about 40 KB.
        // Listed for 20000 colours and built for each, they would take 10000 x 20000 x 4 bytes, or
        // 800 MB, which a limit on the file's size alone would not notice.
        auto const column = archiveBytes([&](auto& archive) { cereal::writeElements<sizeof(float)>(archive, std::vector<float>(numValues, 1.0f)); });
        // A list with one record in it, whose blob 0 is the column of values.
        auto const timeline = archiveBytes([&](auto& archive) {
            cereal::writeCount(archive, 1);
            writeScope(archive, {.scalars = {}, .blobs = {{0, column}}});
        });
        // Also a list of one entry, for the one timeline above: the colours 0 to numColors - 1,
        // each listed once.
        auto const colorLists = archiveBytes([&](auto& archive) {
            cereal::writeCount(archive, 1);
            std::vector<uint32_t> colors(numColors);
            for (int i = 0; i < numColors; ++i) {
                colors[i] = static_cast<uint32_t>(i);
            }
            cereal::writeElements<sizeof(uint32_t)>(archive, colors);
        });
        // The timelines under key 16 and the colour lists under key 17 form one record. It is blob
        // 0 of the statistics, which in turn are blob 105 of the top record.
        auto const overall = scopeBlob({.scalars = {}, .blobs = {{16, timeline}, {17, colorLists}}});
        return containerWithTopScope({.scalars = {}, .blobs = {{105, scopeBlob({.scalars = {}, .blobs = {{0, overall}}})}}});
    }

    // A record with neither scalars nor blobs is two counts of eight bytes, so a million of them
    // make 16000000 bytes, the 15625 KiB in the expected message. In memory each would become a
    // full default object, which is many times larger.
    std::string emptyObjectRecords(uint64_t count)
    {
        auto const objects = archiveBytes([&](auto& archive) {
            cereal::writeCount(archive, count);
            for (uint64_t i = 0; i < count; ++i) {
                cereal::writeCount(archive, 0);
                cereal::writeCount(archive, 0);
            }
        });
        return simulationWithContentBlob(scopeBlob({.scalars = {}, .blobs = {{SerializationKeys::Content::Objects.id, objects}}}));
    }

    // Renders a description through the regular writer into the form of a blob. The mode argument
    // sets the direction of serializeDesc, and the record is a copy, so the caller's description
    // stays untouched.
    template <typename Record>
    std::string recordBlob(Record record)
    {
        return archiveBytes([&](auto& archive) { cereal::serializeDesc(cereal::ScopeMode::Save, archive, record); });
    }

    // Nine bytes: the endianness byte and a count of zero. An empty list must still be stored,
    // since the reader refuses a content that lacks one of its lists.
    std::string const EmptyList = archiveBytes([](auto& archive) { cereal::writeCount(archive, 0); });

    // The simulation record of a good world, as a raw scope in which a case drops, repeats or replaces records.
    RawScope goodSimulationScope(SimulationDesc simulation = worldWith([](auto&) {}))
    {
        // The keys ascend as in a sound file: 100 is the time step, 102 the zoom, 103 the view
        // centre, 104 the world size, 105 the statistics, 106 the parameters and 107 the content.
        // Cases drop or replace entries by these numbers, and one of them relies on the content
        // being the last blob. The time step of 7 is checked by the test of the good record.
        return {
            .scalars =
                {{100, cereal::ScalarValue(uint64_t(7))},
                 {101, cereal::ScalarValue(std::chrono::milliseconds(3))},
                 {102, cereal::ScalarValue(4.0f)},
                 {103, cereal::ScalarValue(RealVector2D{500, 500})},
                 {104, cereal::ScalarValue(IntVector2D{1000, 1000})}},
            .blobs = {{105, recordBlob(StatisticsHistoryData())}, {106, recordBlob(simulation._parameters)}, {107, recordBlob(simulation._content)}}};
    }

    // Removes the key from scalars and blobs alike, so the caller need not know which kind of
    // entry it is. The scope is a copy, and a key that is not there leaves it as it was.
    RawScope without(RawScope scope, int32_t key)
    {
        std::erase_if(scope.scalars, [&](auto const& entry) { return entry.first == key; });
        std::erase_if(scope.blobs, [&](auto const& entry) { return entry.first == key; });
        return scope;
    }

    // Puts new content under an existing key and leaves the entry in its place; if the key is
    // stored twice, both entries get it. An absent key changes nothing and is not reported, so the
    // scope passed in has to hold it already.
    RawScope withBlob(RawScope scope, int32_t key, std::string const& content)
    {
        for (auto& [storedKey, storedContent] : scope.blobs) {
            if (storedKey == key) {
                storedContent = content;
            }
        }
        return scope;
    }

    // A stored solid particle with the fields of the writer, less those in omittedKeys.
    RawScope solidRecord(uint64_t id, std::vector<int32_t> const& omittedKeys)
    {
        namespace Key = SerializationKeys::Object;
        // The variable has the type of the member, a variant, and not SolidDesc. Only so does the
        // index of the kind go ahead of the record, as it does in a stored object.
        decltype(ObjectDesc::_type) kind = SolidDesc();
        // Colour, stiffness and the like are left out, which the reader accepts, whereas position,
        // kind and connection list are required. Every solid made here lies at (10, 10); equal
        // positions are no reason for a refusal.
        RawScope result{
            .scalars = {{Key::Id.id, cereal::ScalarValue(id)}, {Key::Pos.id, cereal::ScalarValue(RealVector2D{10, 10})}},
            .blobs = {{Key::Connections.id, EmptyList}, {Key::Type.id, archiveBytes([&](auto& archive) { cereal::writeDataContent(archive, kind); })}}};
        for (auto const key : omittedKeys) {
            result = without(result, key);
        }
        return result;
    }

    // Puts hand-made object records into an otherwise sound simulation. The records share the
    // archive of their list, so they are written with writeScope and carry no endianness byte of
    // their own.
    std::string simulationWithObjectRecords(std::vector<RawScope> const& objects)
    {
        auto const list = archiveBytes([&](auto& archive) {
            cereal::writeCount(archive, objects.size());
            for (auto const& object : objects) {
                writeScope(archive, object);
            }
        });
        // The keys of the content are 0 for objects, 1 for energy particles, 2 for creatures, 3
        // for genomes and 4 for spawning points. All five have to be present, even if empty.
        auto const content = scopeBlob({.scalars = {}, .blobs = {{0, list}, {1, EmptyList}, {2, EmptyList}, {3, EmptyList}, {4, EmptyList}}});
        return containerWithTopScope(withBlob(goodSimulationScope(), 107, content));
    }

    // A stored list whose count says count, followed by the records; a sound list counts exactly its records.
    template <typename Record>
    std::string listCounting(uint64_t count, std::vector<Record> records)
    {
        // The count is written as given and never compared with the records. A count of 1 before
        // two records leaves the bytes of the second unread, which the reader has to notice at the
        // end of the list.
        return archiveBytes([&](auto& archive) {
            cereal::writeCount(archive, count);
            for (auto& record : records) {
                cereal::serializeDesc(cereal::ScopeMode::Save, archive, record);
            }
        });
    }

    std::string simulationWithContentList(int32_t key, std::string const& list)
    {
        // All five lists are laid out empty first because withBlob only replaces what is there: a
        // key other than 0 to 4 would yield a sound file without the list.
        RawScope content{.scalars = {}, .blobs = {{0, EmptyList}, {1, EmptyList}, {2, EmptyList}, {3, EmptyList}, {4, EmptyList}}};
        return containerWithTopScope(withBlob(goodSimulationScope(), 107, scopeBlob(withBlob(content, key, list))));
    }

    std::vector<EnergyDesc> twoEnergyParticles()
    {
        // The same pair serves a damaged case that counts 1 and the good record that counts 2, so
        // the count is the only difference between the two files.
        return {EnergyDesc().id(21), EnergyDesc().id(22)};
    }

    // The stored form of a record as the writer made it, read back into its parts so that a case can reorder,
    // repeat or replace them. The order of the scalars is not kept: a reader takes them in any order.
    RawScope readRawScope(cereal::PortableBinaryInputArchive& archive)
    {
        // The inverse of writeScope, to be called where a record starts, after the endianness
        // byte. It leaves the archive just behind the record, so the records of a list can be read
        // one after another.
        RawScope result;
        for (auto& [key, value] : cereal::readScalarMap(archive)) {
            result.scalars.emplace_back(key, std::move(value));
        }
        // All keys have to be read before the first content, since the file keeps them as a table
        // ahead of the contents.
        std::vector<int32_t> keys(cereal::readCount(archive));
        for (auto& key : keys) {
            key = cereal::readValue<int32_t>(archive);
        }
        for (auto const key : keys) {
            result.blobs.emplace_back(key, cereal::readBytes(archive));
        }
        return result;
    }

    // The result has to own its data, because stream and archive end with this call; the callers
    // return records and numbers by value.
    template <typename ReadContent>
    auto readBlobContent(std::string const& blob, ReadContent&& readContent)
    {
        std::istringstream stream(blob, std::ios::binary);
        // Constructing the archive takes the endianness byte off the front, so the callback starts
        // at the content proper: a count, or the index of a kind.
        cereal::PortableBinaryInputArchive archive(stream);
        return readContent(archive);
    }

    RawScope rawScopeOfBlob(std::string const& blob)
    {
        return readBlobContent(blob, [](auto& archive) { return readRawScope(archive); });
    }

    // A list is its count followed by the records, all in one archive, so only the list as a whole
    // begins with an endianness byte.
    std::vector<RawScope> rawListOfBlob(std::string const& blob)
    {
        return readBlobContent(blob, [](auto& archive) {
            std::vector<RawScope> result(cereal::readCount(archive));
            for (auto& element : result) {
                element = readRawScope(archive);
            }
            return result;
        });
    }

    // The counterpart of rawListOfBlob. Here the count is taken from the elements, so unlike
    // listCounting it cannot disagree with what follows.
    std::string listBlob(std::vector<RawScope> const& elements)
    {
        return archiveBytes([&](auto& archive) {
            cereal::writeCount(archive, elements.size());
            for (auto const& element : elements) {
                writeScope(archive, element);
            }
        });
    }

    // Returns a reference into the scope, so a case can append to the content or change a byte in
    // place. The key has to be present, since the expectation only records a failure and does not
    // leave the function; adding blobs to the scope ends the reference.
    std::string& blobOf(RawScope& scope, SerializationKey const& key)
    {
        auto const entry = std::find_if(scope.blobs.begin(), scope.blobs.end(), [&](auto const& blob) { return blob.first == key.id; });
        EXPECT_NE(scope.blobs.end(), entry) << key.id;
        return entry->second;
    }

    // Overwrites the first entry with this key in its place, or appends one if there is none, so
    // it never makes a duplicate; cases that want one append it themselves. The type number
    // changes with the value, as the new alternative replaces the old.
    void setScalar(RawScope& scope, SerializationKey const& key, cereal::ScalarValue const& value)
    {
        for (auto& [storedKey, storedValue] : scope.scalars) {
            if (storedKey == key.id) {
                storedValue = value;
                return;
            }
        }
        scope.scalars.emplace_back(key.id, value);
    }

    void repeatBlob(RawScope& scope, SerializationKey const& key)
    {
        auto const entry = std::find_if(scope.blobs.begin(), scope.blobs.end(), [&](auto const& blob) { return blob.first == key.id; });
        ASSERT_NE(scope.blobs.end(), entry);
        // The copy lands directly before the original, so the keys still do not descend. What the
        // reader meets is a repetition and not a wrong order, two damages with different messages.
        scope.blobs.insert(entry, *entry);
    }

    void reverseBlobs(RawScope& scope)
    {
        // With fewer than two entries the reversal would change nothing and the case would test a
        // sound record. In a reversed scope the second entry is the first to break the order:
        // content keys 4, 3, 2, 1, 0 are reported for 3 after 4, the genomes after the spawning
        // points.
        ASSERT_GE(scope.blobs.size(), 2u);
        std::reverse(scope.blobs.begin(), scope.blobs.end());
    }

    // The world of all kinds (with a genome of one gene of two nodes) as stored, taken apart down to the records the
    // cases damage: objects[4] is the cell object, genomes[0] the genome, genes and nodes its gene and nodes.
    struct StoredWorld
    {
        // Each part is a separate copy, while the bytes it came from stay in the blob of its
        // parent. putTogether writes the parts over those blobs, so a change to a nested record
        // counts only if made in the member for it, not in the parent's blob.
        RawScope simulation;
        RawScope content;
        std::vector<RawScope> objects;
        // The index of the cell among the kinds of an object, taken from the stored bytes and
        // written back ahead of the cell record. It is not part of the record itself and would
        // otherwise be lost.
        uint32_t cellKindIndex = 0;
        RawScope cell;
        RawScope neuralNetwork;
        RawScope neuralActivity;
        std::vector<RawScope> genomes;
        std::vector<RawScope> genes;
        std::vector<RawScope> nodes;
    };

    SimulationDesc worldOfAllKindsWithAGene()
    {
        auto result = worldOfAllKinds();
        result._content._genomes[0]._genes.resize(1);
        // Cases damage nodes[1], and the expected messages speak of node 1. With a single node, a
        // reader that reported index 0 regardless would go unnoticed.
        result._content._genomes[0]._genes[0]._nodes.resize(2);
        return result;
    }

    // Works from the outside in, because a nested record can be read only from the blob of the one
    // around it. The start is a file from the regular writer, so the parts hold every field which
    // that writer stores.
    StoredWorld takeApart(SimulationDesc const& simulation)
    {
        namespace Keys = SerializationKeys;
        StoredWorld result;
        // The decompressed data begins with the program version, which is read only to get past
        // it. The top record follows in the same archive, and the container made later brings a
        // version of its own.
        result.simulation = readBlobContent(decompress(save(simulation)), [](auto& archive) {
            cereal::readBytes(archive);
            return readRawScope(archive);
        });
        result.content = rawScopeOfBlob(blobOf(result.simulation, SimulationRecordKeys::Content));
        result.objects = rawListOfBlob(blobOf(result.content, Keys::Content::Objects));
        // The kind of an object is stored as its index followed by the record. The index is read
        // in a statement of its own because the arguments of make_pair may be evaluated in either
        // order, and the reads must happen in the order of the file.
        std::tie(result.cellKindIndex, result.cell) = readBlobContent(blobOf(result.objects[4], Keys::Object::Type), [](auto& archive) {
            auto const index = cereal::readValue<uint32_t>(archive);
            return std::make_pair(index, readRawScope(archive));
        });
        result.neuralNetwork = rawScopeOfBlob(blobOf(result.cell, Keys::Cell::NeuralNetwork));
        result.neuralActivity = rawScopeOfBlob(blobOf(result.cell, Keys::Cell::NeuralActivity));
        result.genomes = rawListOfBlob(blobOf(result.content, Keys::Content::Genomes));
        result.genes = rawListOfBlob(blobOf(result.genomes[0], Keys::Genome::Genes));
        result.nodes = rawListOfBlob(blobOf(result.genes[0], Keys::Gene::Nodes));
        return result;
    }

    // Goes from the inside out, the reverse of takeApart: network and activity into the cell, the
    // cell into object 4, nodes into the gene, genes into the genome, both lists into the content,
    // and the content into the top record. Each parent has to be rendered after its children. Were
    // the content written before the genome list is set, changes to genomes would be lost
    // silently. The world is a copy, so the caller's parts stay as they are.
    std::string putTogether(StoredWorld world)
    {
        namespace Keys = SerializationKeys;
        // As withBlob keeps the places of the entries, a reversed scope stays reversed, and an
        // entry that a case has repeated gets the same content in both places. A blob that a case
        // has removed is not brought back.
        auto const setBlob = [](RawScope& scope, SerializationKey const& key, std::string const& content) { scope = withBlob(scope, key.id, content); };
        setBlob(world.cell, Keys::Cell::NeuralNetwork, scopeBlob(world.neuralNetwork));
        setBlob(world.cell, Keys::Cell::NeuralActivity, scopeBlob(world.neuralActivity));
        setBlob(world.objects[4], Keys::Object::Type, archiveBytes([&](auto& archive) {
                    cereal::writeValue<uint32_t>(archive, world.cellKindIndex);
                    writeScope(archive, world.cell);
                }));
        setBlob(world.genes[0], Keys::Gene::Nodes, listBlob(world.nodes));
        setBlob(world.genomes[0], Keys::Genome::Genes, listBlob(world.genes));
        setBlob(world.content, Keys::Content::Objects, listBlob(world.objects));
        setBlob(world.content, Keys::Content::Genomes, listBlob(world.genomes));
        setBlob(world.simulation, SimulationRecordKeys::Content, scopeBlob(world.content));
        return containerWithTopScope(world.simulation);
    }

    // The stored world of all kinds with one change made to its stored form.
    std::string storedWith(std::function<void(StoredWorld&)> const& change)
    {
        // Taking apart and putting together must do no damage by itself, or each case here would
        // be refused for the wrong reason. The accepted cases below include this path with a
        // change that does nothing.
        auto world = takeApart(worldOfAllKindsWithAGene());
        change(world);
        return putTogether(world);
    }

    // One file that the reader has to refuse, with the words it has to use.
    struct DamagedCase
    {
        std::string name;
        // A closure, so the table itself stays small. A file, some of them of many megabytes once
        // expanded, exists only while its own test runs.
        std::function<std::string()> createFile;
        // Searched for within the last error message, so it may leave out what the service puts
        // before it, and figures at its end that the case does not fix.
        std::string expectedMessage;
    };

    // GoogleTest finds this overload through the namespace of the type and uses it to show the
    // parameter. Without it a failing case would be printed as raw bytes of the struct.
    void PrintTo(DamagedCase const& damagedCase, std::ostream* stream)
    {
        *stream << damagedCase.name;
    }

    // Each case is a name, a file and the text its refusal must contain. Some damage breaks more
    // than one rule of the reader, and there the expected text also pins down which check speaks
    // first. Reordering checks in the reader can therefore fail cases even though every file is
    // still refused.
    std::vector<DamagedCase> const SimulationCases = {
        // Entries in another order than the writer's, or stored twice: skipping or taking one would load another world.
        {"content lists in reverse order",
         [] { return storedWith([](auto& world) { reverseBlobs(world.content); }); },
         "The file stores its fields out of order: the field 'genomes' follows the field 'spawningPoints'."},
        {"top entries in reverse order",
         [] { return storedWith([](auto& world) { reverseBlobs(world.simulation); }); },
         "The file stores its fields out of order: the field 'parameters' follows the field 'content'."},
        {"object storing its kind before its connections",
         [] { return storedWith([](auto& world) { reverseBlobs(world.objects[0]); }); },
         "Object 1 stores its fields out of order: the field 'connections' follows the field 'type'."},
        {"cell entries in reverse order",
         [] { return storedWith([](auto& world) { reverseBlobs(world.cell); }); },
         "Object 6 stores its fields out of order: the field 'neuralActivity' follows the field 'neuralNetwork'."},
        {"genome entries in reverse order",
         [] { return storedWith([](auto& world) { reverseBlobs(world.genomes[0]); }); },
         "Genome 7 stores its fields out of order: the field 'genes' follows the field 'mutationRates'."},
        {"node entries in reverse order",
         [] { return storedWith([](auto& world) { reverseBlobs(world.nodes[1]); }); },
         "Node 1 of gene 0 of genome 7 stores its fields out of order: the field 'cellType' follows the field 'constructor'."},
        {"gene nodes stored twice",
         [] { return storedWith([](auto& world) { repeatBlob(world.genes[0], SerializationKeys::Gene::Nodes); }); },
         "Gene 0 of genome 7 holds the field 'nodes' more than once."},
        {"object stiffness stored twice",
         [] {
             // The writer already stores the stiffness, so one appended entry makes two. Scalars
             // may come in any order, hence only the repetition is wrong here.
             return storedWith([](auto& world) { world.objects[0].scalars.emplace_back(SerializationKeys::Object::Stiffness.id, cereal::ScalarValue(0.5f)); });
         },
         "Object 1 holds the field 'stiffness' more than once."},
        {"cell neural network stored twice",
         [] { return storedWith([](auto& world) { repeatBlob(world.cell, SerializationKeys::Cell::NeuralNetwork); }); },
         "Object 6 holds the field 'neuralNetwork' more than once."},
        // Numbers that their field cannot hold: wrapped, cut or saturated they would be other values.
        {"colour as an int64 beyond 32 bits",
         [] {
             // 4294967299 is 2^32 + 3. Cut to 32 bits it would be 3, a plausible colour, and the
             // world would load changed without a word.
             return storedWith([](auto& world) { setScalar(world.objects[0], SerializationKeys::Object::Color, cereal::ScalarValue(int64_t(4294967299))); });
         },
         "Object 1 stores 4294967299 in 'color', which that field cannot hold."},
        {"colour as a negative int64",
         [] {
             // -4294967295 is 1 - 2^32, whose low 32 bits are 1. The sign would vanish in a cast,
             // so the check has to look at the full value before any conversion.
             return storedWith([](auto& world) { setScalar(world.objects[0], SerializationKeys::Object::Color, cereal::ScalarValue(int64_t(-4294967295))); });
         },
         "Object 1 stores -4294967295 in 'color', which that field cannot hold."},
        {"position of another type stored before the id",
         [] {
             return storedWith([](auto& world) {
                 auto& scalars = world.objects[1].scalars;
                 setScalar(world.objects[1], SerializationKeys::Object::Pos, cereal::ScalarValue(IntVector2D{3, 4}));
                 // Moves the id behind all other scalars, so the wrong position is met while the
                 // id is still unknown. The message has to name object 2 nonetheless, which it can
                 // do only if the complaint waits for the id.
                 std::stable_partition(scalars.begin(), scalars.end(), [](auto const& entry) { return entry.first != SerializationKeys::Object::Id.id; });
             });
         },
         "Object 2 stores a value of another type (type number 30) in 'pos'."},
        {"colour as a fraction",
         [] { return storedWith([](auto& world) { setScalar(world.objects[0], SerializationKeys::Object::Color, cereal::ScalarValue(2.7f)); }); },
         "Object 1 stores 2.7 in 'color', which that field cannot hold."},
        {"node index as an int64 of 2^32",
         [] { return storedWith([](auto& world) { setScalar(world.cell, SerializationKeys::Cell::NodeIndex, cereal::ScalarValue(int64_t(1) << 32)); }); },
         "Object 6 stores 4294967296 in 'nodeIndex', which that field cannot hold."},
        {"event as an int32 of 256",
         [] { return storedWith([](auto& world) { setScalar(world.cell, SerializationKeys::Cell::Event, cereal::ScalarValue(int32_t(256))); }); },
         "Object 6 stores 256 in 'event', which that field cannot hold."},
        {"event as an int32 of 257",
         [] { return storedWith([](auto& world) { setScalar(world.cell, SerializationKeys::Cell::Event, cereal::ScalarValue(int32_t(257))); }); },
         "Object 6 stores 257 in 'event', which that field cannot hold."},
        {"time step as a negative int32",
         [] { return storedWith([](auto& world) { setScalar(world.simulation, SimulationRecordKeys::Timestep, cereal::ScalarValue(int32_t(-5))); }); },
         "The file stores -5 in 'timestep', which that field cannot hold."},
        {"time step not a number",
         [] { return storedWith([](auto& world) { setScalar(world.simulation, SimulationRecordKeys::Timestep, cereal::ScalarValue(NaN)); }); },
         "The file stores nan in 'timestep', which that field cannot hold."},
        {"id not a number",
         [] { return storedWith([](auto& world) { setScalar(world.objects[1], SerializationKeys::Object::Id, cereal::ScalarValue(NaN)); }); },
         "The object at position 2 of its list stores nan in 'id', which that field cannot hold."},
        {"id of 1e30",
         [] { return storedWith([](auto& world) { setScalar(world.objects[1], SerializationKeys::Object::Id, cereal::ScalarValue(1e30f)); }); },
         "The object at position 2 of its list stores 1e+30 in 'id', which that field cannot hold."},
        {"id as an int32 of -1",
         [] { return storedWith([](auto& world) { setScalar(world.objects[1], SerializationKeys::Object::Id, cereal::ScalarValue(int32_t(-1))); }); },
         "The object at position 2 of its list stores -1 in 'id', which that field cannot hold."},
        // Vectors of a fixed length stored with another.
        {"no neural biases",
         [] {
             // The lengths 0, 3, 20 and 1000 lie on both sides of the 12 that the field holds. A
             // stored vector of another length is refused and neither filled up with defaults nor
             // cut.
             return storedWith(
                 [](auto& world) { setScalar(world.neuralNetwork, SerializationKeys::NeuralNet::Biases, cereal::ScalarValue(std::vector<float>())); });
         },
         "Object 6 stores 0 values in 'biases', which holds 12."},
        {"3 neural biases",
         [] {
             return storedWith(
                 [](auto& world) { setScalar(world.neuralNetwork, SerializationKeys::NeuralNet::Biases, cereal::ScalarValue(std::vector<float>(3))); });
         },
         "Object 6 stores 3 values in 'biases', which holds 12."},
        {"20 neural biases",
         [] {
             return storedWith(
                 [](auto& world) { setScalar(world.neuralNetwork, SerializationKeys::NeuralNet::Biases, cereal::ScalarValue(std::vector<float>(20))); });
         },
         "Object 6 stores 20 values in 'biases', which holds 12."},
        {"1000 neural biases",
         [] {
             return storedWith(
                 [](auto& world) { setScalar(world.neuralNetwork, SerializationKeys::NeuralNet::Biases, cereal::ScalarValue(std::vector<float>(1000))); });
         },
         "Object 6 stores 1000 values in 'biases', which holds 12."},
        {"5 signals",
         [] {
             // The signals have a length of their own, 8 where the biases have 12, so the message
             // has to take the figure from the field concerned.
             return storedWith(
                 [](auto& world) { setScalar(world.neuralActivity, SerializationKeys::NeuralActivity::Signals, cereal::ScalarValue(std::vector<float>(5))); });
         },
         "Object 6 stores 5 values in 'signals', which holds 8."},
        {"300 signals",
         [] {
             return storedWith([](auto& world) {
                 setScalar(world.neuralActivity, SerializationKeys::NeuralActivity::Signals, cereal::ScalarValue(std::vector<float>(300)));
             });
         },
         "Object 6 stores 300 values in 'signals', which holds 8."},
        {"parameters nested 50000 arrays deep",
         [] {
             // 50000 opening brackets and not one that closes. A parser that descends by recursion
             // would use stack for each of them, so the depth has to be limited while parsing,
             // before the text proves to be incomplete.
             auto const parameters = scopeBlob({.scalars = {{0, cereal::ScalarValue(std::string(50000, '['))}}, .blobs = {}});
             return containerWithTopScope({.scalars = {}, .blobs = {{106, parameters}}});
         },
         "The JSON text nests objects and arrays deeper than 64 levels"},
        {"world of 0 x 0",
         [] {
             return save(worldOfSize({0, 0}));
         },
         "The world size 0 x 0 is outside the range of 1 to 10000 for width and height."},
        {"world of 320 x 0",
         [] {
             // The width is fine and only the height is out of range, so a check that looked at
             // one side alone would miss either this case or the one with a width of 10001.
             return save(worldOfSize({320, 0}));
         },
         "The world size 320 x 0 is outside the range"},
        {"world of -5 x -5",
         [] {
             // Two negative sides multiply to a positive area of 25, so a test of the product
             // would not catch this.
             return save(worldOfSize({-5, -5}));
         },
         "The world size -5 x -5 is outside the range"},
        {"world wider than the tools allow",
         [] {
             // One more than the largest width allowed, which pins the bound, with a height so
             // small that the area of 100010 is no reason to refuse.
             return save(worldOfSize({10001, 10}));
         },
         "The world size 10001 x 10 is outside the range"},
        {"object list counting none of its records",
         [] { return simulationWithContentList(0, listCounting(0, worldWith([](auto&) {})._content._objects)); },
         "The file has an object list that counts 0 but holds more records ("},
        {"object list counting one record less",
         [] { return simulationWithContentList(0, listCounting(1, worldWith([](auto&) {})._content._objects)); },
         "The file has an object list that counts 1 but holds more records ("},
        {"energy particle list counting one record less",
         [] { return simulationWithContentList(1, listCounting(1, twoEnergyParticles())); },
         "The file has an energy particle list that counts 1 but holds more records ("},
        {"connection list counting none of its records",
         [] {
             namespace Key = SerializationKeys::Object;
             // Object 3 stores one connection to object 4, but the list claims none. A reader that
             // believed the count would load object 3 as unconnected.
             auto const connections = listCounting(0, std::vector{ConnectionDesc{4, 1.0f, 0.0f}});
             return simulationWithObjectRecords({withBlob(solidRecord(3, {}), Key::Connections.id, connections), solidRecord(4, {})});
         },
         "Object 3 has a connection list that counts 0 but holds more records ("},
        {"connection to a missing object",
         [] { return save(worldWith([](auto& content) { content._objects[0]._connections[0]._objectId = 456; })); },
         "Object 1 connects to object 456, which the file does not hold."},
        {"object connected to itself",
         [] {
             return save(worldWith([](auto& content) {
                 content._objects[0]._connections = {ConnectionDesc{1, 1.0f, 0.0f}};
                 // Object 2 would otherwise connect to an object that no longer connects back, a
                 // second damage with a message of its own.
                 content._objects[1]._connections.clear();
             }));
         },
         "Object 1 connects to itself."},
        {"object connected twice to one partner",
         [] {
             // Both sides repeat the connection, so each entry is answered from the other side and
             // only the repetition remains to be refused.
             return save(worldWith([](auto& content) {
                 content._objects[0]._connections = {ConnectionDesc{2, 1.0f, 0.0f}, ConnectionDesc{2, 1.0f, 180.0f}};
                 content._objects[1]._connections = {ConnectionDesc{1, 1.0f, 0.0f}, ConnectionDesc{1, 1.0f, 180.0f}};
             }));
         },
         "Object 1 connects to object 2 more than once."},
        {"connection on one side only",
         [] { return save(worldWith([](auto& content) { content._objects[1]._connections.clear(); })); },
         "Object 1 connects to object 2, which does not connect back."},
        {"cell of a missing creature",
         [] {
             // The base world holds no creatures at all, so the cell's reference leads nowhere
             // whatever its number; 77 is there to be recognised in the message.
             return save(worldWith([](auto& content) {
                 CellDesc cell;
                 cell._creatureId = 77;
                 content._objects[1]._type = cell;
             }));
         },
         "Object 2 belongs to creature 77, which the file does not hold."},
        {"creature with a missing genome",
         [] {
             // The creature is sound but for its genome: the content holds no genomes, so 99
             // cannot be found.
             return save(worldWith([](auto& content) {
                 CreatureDesc creature;
                 creature._id = 5;
                 creature._genomeId = 99;
                 content._creatures = {creature};
             }));
         },
         "Creature 5 has genome 99, which the file does not hold."},
        {"more connections than an object can have",
         [] { return save(worldWith([](auto& content) {
                  // Resizing keeps the one connection and adds six copies of it. The same partner
                  // is then listed seven times, which is wrong as well, so the expected text also
                  // fixes that the count is judged before the repetition.
                  content._objects[0]._connections.resize(7, ConnectionDesc{2, 1.0f, 0.0f});
              })); },
         "Object 1 has 7 connections; at most 6 are possible."},
        {"position not a number",
         [] { return save(worldWith([](auto& content) { content._objects[1]._pos.y = NaN; })); },
         "Object 2 has a value in 'pos' that is not a finite number."},
        {"energy particle at infinity",
         [] {
             return save(worldWith([](auto& content) {
                 content._energies.resize(1);
                 content._energies[0]._id = 8;
                 content._energies[0]._pos.x = std::numeric_limits<float>::infinity();
             }));
         },
         "Energy particle 8 has a value in 'pos' that is not a finite number."},
        {"connection distance not a number",
         [] { return save(worldWith([](auto& content) { content._objects[0]._connections[0]._distance = NaN; })); },
         "Object 1 has a value in 'connections[0].distance' that is not a finite number."},
        {"data after the end of the archive",
         [] {
             // The archive is lengthened after decompression and packed again. The compressed
             // frame is therefore sound, and the extra byte can be noticed only by asking, once
             // the record is read, whether any data is left.
             return compressRaw(decompress(save(worldOfSize({100, 100}))) + "x");
         },
         "The data goes on after the end of the archive."},
        {"archive cut off",
         [] {
             // Here too the cut is made in the decompressed archive. The decompressor ends
             // regularly, and it is the archive reader that runs out of bytes.
             return compressRaw(decompress(save(worldOfSize({100, 100}))).substr(0, 300));
         },
         "The data ends early: the file is cut short or damaged."},
        // The archive library's own texts and a missing version are told in kivo's words.
        {"content blob of no bytes",
         [] { return simulationWithContentBlob(""); },
         "The file could not be read. The data ends early: the file is cut short or damaged."},
        {"frame of text",
         [] { return compressRaw("root:x:0:0:root:/root:/bin/bash\n"); },
         "Could not deserialize the simulation: The file is not a kivo simulation file, or it is damaged."},
        {"frame of junk",
         [] { return compressRaw(std::string("\x9c\x01\xff\x7e\x00\x55\xaa\x13\x37\xde\xad\xbe\xef", 13)); },
         "Could not deserialize the simulation: The file is not a kivo simulation file, or it is damaged."},
        {"object count far beyond the data",
         [] {
             // The blob has nine bytes, yet its count claims 2^40 objects. The count has to be
             // weighed against the bytes that are left before a list is sized by it, or the
             // allocation itself would fail.
             auto const objects = archiveBytes([](auto& archive) { cereal::writeCount(archive, uint64_t(1) << 40); });
             return simulationWithContentBlob(scopeBlob({.scalars = {}, .blobs = {{SerializationKeys::Content::Objects.id, objects}}}));
         },
         "a count of 1099511627776 needs more than the"},
        {"scalar count far beyond the data",
         [] {
             // The first count in a record is that of its scalars. 60000 would be no strain on
             // memory, but nothing follows it in the blob, so the check has to compare with the
             // data left and not only with a fixed ceiling.
             auto const content = archiveBytes([](auto& archive) { cereal::writeCount(archive, 60000); });
             return simulationWithContentBlob(content);
         },
         "a count of 60000 needs more than the"},
        {"top record with more fields than any record has",
         [] { return createContainerWithRawTopRecord(archiveBytes([](auto& archive) { cereal::writeCount(archive, uint64_t(1) << 40); }).substr(1)); },
         "The data is damaged: a record claims 1099511627776 fields."},
        {"a million empty object records",
         [] { return emptyObjectRecords(1000000); },
         "The descriptions would need more than 186 MiB of memory for 15625 KiB of data"},
        {"no world content", [] { return containerWithTopScope(without(goodSimulationScope(), 107)); }, "The file holds no world content."},
        {"no parameters", [] { return containerWithTopScope(without(goodSimulationScope(), 106)); }, "The file holds no parameters."},
        {"empty parameters text",
         [] {
             // The record and its scalar are there and only the text is empty. That counts as
             // having no parameters and must not quietly yield default ones.
             auto const emptyText = scopeBlob({.scalars = {{0, cereal::ScalarValue(std::string())}}, .blobs = {}});
             return containerWithTopScope(withBlob(goodSimulationScope(), 106, emptyText));
         },
         "The file holds no parameters."},
        {"no statistics history", [] { return containerWithTopScope(without(goodSimulationScope(), 105)); }, "The file holds no statistics history."},
        {"no view zoom", [] { return containerWithTopScope(without(goodSimulationScope(), 102)); }, "The file holds no zoom."},
        {"world size stored twice",
         [] {
             auto scope = goodSimulationScope();
             // The second size, 200 x 200, is a valid one too. Taking either would be a guess
             // between two worlds, so the repetition is refused whatever the values are.
             scope.scalars.emplace_back(104, cereal::ScalarValue(IntVector2D{200, 200}));
             return containerWithTopScope(scope);
         },
         "The file holds the world size more than once."},
        {"world content stored twice",
         [] {
             auto scope = goodSimulationScope();
             // The last blob is the content, so its copy follows it directly. The keys end in 107,
             // 107 and do not descend, which leaves the repetition as the only damage.
             scope.blobs.push_back(scope.blobs.back());
             return containerWithTopScope(scope);
         },
         "The file holds the world content more than once."},
        {"content without its creature list",
         [] {
             // Key 2, the creature list, is left out altogether. Stored as an empty list it would
             // be accepted, so the reader has to tell an absent list from an empty one.
             auto const content = scopeBlob({.scalars = {}, .blobs = {{0, EmptyList}, {1, EmptyList}, {3, EmptyList}, {4, EmptyList}}});
             return containerWithTopScope(withBlob(goodSimulationScope(), 107, content));
         },
         "The file holds no creature list."},
        {"objects without positions",
         [] {
             // The first object is complete and only the second lacks its position, so the message
             // has to name the record in question and not merely the first of the list.
             return simulationWithObjectRecords({solidRecord(3, {}), solidRecord(4, {SerializationKeys::Object::Pos.id})});
         },
         "Object 4 holds no position."},
        {"object without its kind",
         [] { return simulationWithObjectRecords({solidRecord(3, {SerializationKeys::Object::Type.id})}); },
         "Object 3 holds no kind."},
        {"object without its connection list",
         [] { return simulationWithObjectRecords({solidRecord(3, {SerializationKeys::Object::Connections.id})}); },
         "Object 3 holds no connection list."},
        {"object with its position stored twice",
         [] {
             auto object = solidRecord(3, {});
             // The sound position comes first and this one is appended with another value, so
             // neither keeping the first nor taking the last would be right.
             object.scalars.emplace_back(SerializationKeys::Object::Pos.id, cereal::ScalarValue(RealVector2D{1, 1}));
             return simulationWithObjectRecords({object});
         },
         "Object 3 holds the position more than once."},
        {"energy particle without a position",
         [] {
             auto const energies = archiveBytes([](auto& archive) {
                 cereal::writeCount(archive, 1);
                 // The record stores its id and nothing else. The id is what allows the message to
                 // name the particle.
                 writeScope(archive, {.scalars = {{SerializationKeys::Energy::Id.id, cereal::ScalarValue(uint64_t(9))}}, .blobs = {}});
             });
             auto const content = scopeBlob({.scalars = {}, .blobs = {{0, EmptyList}, {1, energies}, {2, EmptyList}, {3, EmptyList}, {4, EmptyList}}});
             return containerWithTopScope(withBlob(goodSimulationScope(), 107, content));
         },
         "Energy particle 9 holds no position."},
        {"spawning point without a position",
         [] {
             auto const points = archiveBytes([](auto& archive) {
                 cereal::writeCount(archive, 1);
                 writeScope(archive, {.scalars = {{SerializationKeys::SpawningPoint::Id.id, cereal::ScalarValue(uint64_t(12))}}, .blobs = {}});
             });
             auto const content = scopeBlob({.scalars = {}, .blobs = {{0, EmptyList}, {1, EmptyList}, {2, EmptyList}, {3, EmptyList}, {4, points}}});
             return containerWithTopScope(withBlob(goodSimulationScope(), 107, content));
         },
         "Spawning point 12 holds no position."},
        {"object id twice",
         [] {
             // Both new solids carry id 17 at different positions, and nothing connects to them,
             // so the id is the only clash.
             return save(worldWith([](auto& content) {
                 content._objects.push_back(solidAt(17, {12, 10}));
                 content._objects.push_back(solidAt(17, {13, 10}));
             }));
         },
         "Object id 17 occurs twice."},
        {"energy particle id twice",
         [] {
             return save(worldWith([](auto& content) {
                 content._energies.resize(2);
                 content._energies[0]._id = 5;
                 content._energies[1]._id = 5;
             }));
         },
         "Energy particle id 5 occurs twice."},
        {"creature id twice",
         [] {
             return save(worldWith([](auto& content) {
                 // The creatures need a genome that exists, or the dangling reference would be a
                 // damage of its own beside the repeated id.
                 GenomeDesc genome;
                 genome._id = 4;
                 content._genomes = {genome};
                 content._creatures.resize(2);
                 for (auto& creature : content._creatures) {
                     creature._id = 60;
                     creature._genomeId = 4;
                 }
             }));
         },
         "Creature id 60 occurs twice."},
        {"genome id twice",
         [] {
             return save(worldWith([](auto& content) {
                 content._genomes.resize(2);
                 content._genomes[0]._id = 4;
                 content._genomes[1]._id = 4;
             }));
         },
         "Genome id 4 occurs twice."},
        {"spawning point id twice",
         [] {
             return save(worldWith([](auto& content) {
                 content._spawningPoints.resize(2);
                 content._spawningPoints[1]._id = content._spawningPoints[0]._id = 30;
             }));
         },
         "Spawning point id 30 occurs twice."},
        {"one colour timeline listed for many colours",
         [] { return statisticsCopiedPerColour(10000, 20000); },
         "The descriptions would need more than 64 MiB of memory"},
        {"creature counting more cells than it has",
         [] { return allKindsWith([](auto& simulation) { simulation._content._creatures[0]._numCells = 2; }); },
         "Creature 5 stores 2 in 'numCells', but the file holds 1 cell of it."},
        {"creature counting fewer cells than it has",
         [] {
             return allKindsWith([](auto& simulation) {
                 // A copy and not a reference, since the push_back below may move the object list.
                 // The copy still names creature 5, which then has two cells while it counts one.
                 auto second = cellOf(simulation);
                 auto secondObject = solidAt(10, {15, 10});
                 secondObject._type = second;
                 simulation._content._objects.push_back(secondObject);
             });
         },
         "Creature 5 stores 1 in 'numCells', but the file holds 2 cells of it."},
        {"creature counting no cells",
         [] { return allKindsWith([](auto& simulation) { simulation._content._creatures[0]._numCells = 0; }); },
         "Creature 5 stores 0 in 'numCells', but the file holds 1 cell of it."},
        {"velocity not a number",
         [] { return allKindsWith([](auto& simulation) {
                  simulation._content._objects[0]._vel = {NaN, 1.0f};
              }); },
         "Object 1 has a value in 'vel' that is not a finite number."},
        {"velocity no step can move",
         [] { return allKindsWith([](auto& simulation) {
                  // 1e30 is finite, so the test for finite numbers passes it and the range of -100
                  // to 100 has to catch it.
                  simulation._content._objects[0]._vel = {1e30f, 0};
              }); },
         "Object 1 has a value of 1e+30 in 'vel', which must be between -100 and 100."},
        {"stiffness not a number",
         [] { return allKindsWith([](auto& simulation) { simulation._content._objects[1]._stiffness = NaN; }); },
         "Object 2 has a value in 'stiffness' that is not a finite number."},
        {"stiffness infinite",
         [] { return allKindsWith([](auto& simulation) { simulation._content._objects[1]._stiffness = Infinity; }); },
         "Object 2 has a value in 'stiffness' that is not a finite number."},
        {"stiffness above 1",
         [] { return allKindsWith([](auto& simulation) { simulation._content._objects[1]._stiffness = 2.5f; }); },
         "Object 2 has a value of 2.5 in 'stiffness', which must be between 0 and 1."},
        {"solid energy not a number",
         [] { return allKindsWith([](auto& simulation) { simulation._content._objects[0]._type = SolidDesc{NaN}; }); },
         "Object 1 has a value in 'type.solid.energy' that is not a finite number."},
        {"negative solid energy",
         [] { return allKindsWith([](auto& simulation) { simulation._content._objects[0]._type = SolidDesc{-500}; }); },
         "Object 1 has a value of -500 in 'type.solid.energy', which must be between 0 and 16777216."},
        {"solid energy beyond what the engine conserves",
         [] { return allKindsWith([](auto& simulation) { simulation._content._objects[0]._type = SolidDesc{1e30f}; }); },
         "Object 1 has a value of 1e+30 in 'type.solid.energy', which must be between 0 and 16777216."},
        {"fluid glow above 1",
         [] { return allKindsWith([](auto& simulation) { std::get<FluidDesc>(simulation._content._objects[2]._type)._glow = 3; }); },
         "Object 3 has a value of 3 in 'type.fluid.glow', which must be between 0 and 1."},
        {"free cell energy negative",
         [] { return allKindsWith([](auto& simulation) { std::get<FreeCellDesc>(simulation._content._objects[3]._type)._energy = -1; }); },
         "Object 4 has a value of -1 in 'type.freeCell.energy', which must be between 0 and 16777216."},
        {"usable energy infinite",
         [] { return allKindsWith([](auto& simulation) { cellOf(simulation)._usableEnergy = Infinity; }); },
         "Object 6 has a value in 'type.cell.usableEnergy' that is not a finite number."},
        {"raw energy not a number",
         [] { return allKindsWith([](auto& simulation) { cellOf(simulation)._rawEnergy = NaN; }); },
         "Object 6 has a value in 'type.cell.rawEnergy' that is not a finite number."},
        {"cell front angle not a number",
         [] { return allKindsWith([](auto& simulation) { cellOf(simulation)._frontAngle = NaN; }); },
         "Object 6 has a value in 'type.cell.frontAngle' that is not a finite number."},
        {"depot energy negative",
         [] { return allKindsWith([](auto& simulation) { std::get<DepotDesc>(cellOf(simulation)._cellType)._storedUsableEnergy = -3; }); },
         "Object 6 has a value of -3 in 'type.cell.cellType.depot.storedUsableEnergy', which must be between 0 and 16777216."},
        {"constructor energy not a number",
         [] { return allKindsWith([](auto& simulation) { cellOf(simulation)._constructor->_reservedEnergy = NaN; }); },
         "Object 6 has a value in 'type.cell.constructor.reservedEnergy' that is not a finite number."},
        {"connection distance negative",
         [] { return allKindsWith([](auto& simulation) { simulation._content._objects[0]._connections[0]._distance = -1; }); },
         "Object 1 has a value of -1 in 'connections[0].distance', which must be between 0 and 14."},
        {"energy particle energy minus infinity",
         [] { return allKindsWith([](auto& simulation) { simulation._content._energies[0]._energy = -Infinity; }); },
         "Energy particle 8 has a value in 'energy' that is not a finite number."},
        {"energy particle velocity not a number",
         [] { return allKindsWith([](auto& simulation) { simulation._content._energies[0]._vel.y = NaN; }); },
         "Energy particle 8 has a value in 'vel' that is not a finite number."},
        {"spawning point radius negative",
         [] { return allKindsWith([](auto& simulation) { simulation._content._spawningPoints[0]._radius = -1; }); },
         "Spawning point 9 has a value of -1 in 'radius', which must be between 0 and 10000."},
        {"creature mutations not a number",
         [] { return allKindsWith([](auto& simulation) { simulation._content._creatures[0]._accumulatedMutations = NaN; }); },
         "Creature 5 has a value in 'accumulatedMutations' that is not a finite number."},
        {"genome front angle not a number",
         [] { return allKindsWith([](auto& simulation) { simulation._content._genomes[0]._frontAngle = NaN; }); },
         "Genome 7 has a value in 'frontAngle' that is not a finite number."},
        {"neural bias not a number",
         [] { return allKindsWith([](auto& simulation) { cellOf(simulation)._neuralNetwork._biases[2] = NaN; }); },
         "Object 6 has a value in 'type.cell.neuralNetwork.biases[2]' that is not a finite number."},
        {"gene stiffness infinite",
         [] {
             return allKindsWith([](auto& simulation) {
                 simulation._content._genomes[0]._genes.resize(2);
                 // The second gene is damaged and not the first, so the path in the message has to
                 // carry the real index.
                 simulation._content._genomes[0]._genes[1]._stiffness = Infinity;
             });
         },
         "Genome 7 has a value in 'genes[1].stiffness' that is not a finite number."},
        {"node angle not a number",
         [] {
             return allKindsWith([](auto& simulation) {
                 simulation._content._genomes[0]._genes.resize(1);
                 simulation._content._genomes[0]._genes[0]._nodes.resize(3);
                 // Gene 0 and node 2 have different indexes, so a path with the two exchanged
                 // would not match the expected text.
                 simulation._content._genomes[0]._genes[0]._nodes[2]._referenceAngle = NaN;
             });
         },
         "Genome 7 has a value in 'genes[0].nodes[2].referenceAngle' that is not a finite number."},
        {"zoom not a number",
         [] { return allKindsWith([](auto& simulation) { simulation._zoom = NaN; }); },
         "The view has a value in 'zoom' that is not a finite number."},
        {"negative zoom",
         [] { return allKindsWith([](auto& simulation) { simulation._zoom = -4; }); },
         "The view has a value of -4 in 'zoom', which must be between 1e-06 and 1e+06."},
        {"view centre not a number",
         [] { return allKindsWith([](auto& simulation) { simulation._center.x = NaN; }); },
         "The view has a value in 'center' that is not a finite number."},
        {"view centre infinite",
         [] { return allKindsWith([](auto& simulation) { simulation._center.y = -Infinity; }); },
         "The view has a value in 'center' that is not a finite number."},
        {"file of a newer version",
         [] { return createContainer("99.0.0", worldOfAllKinds()); },
         "The file was written by the newer version 99.0.0, which this program (version 5.0.0-beta.10) cannot read."},
        {"99 radiation sources",
         [] { return parametersWith(R"("Number of sources": "0")", R"("Number of sources": "99")"); },
         "The parameters give 99 as 'Number of sources'; it must be between 0 and 40."},
        {"-1 radiation sources",
         [] { return parametersWith(R"("Number of sources": "0")", R"("Number of sources": "-1")"); },
         "The parameters give -1 as 'Number of sources'; it must be between 0 and 40."},
        {"a million layers",
         [] { return parametersWith(R"("Number of layers": "0")", R"("Number of layers": "1000000")"); },
         "The parameters give 1000000 as 'Number of layers'; it must be between 0 and 20."},
        {"parameters of no version",
         [] { return parametersWith(R"("Version": "5.0.0-beta.10")", R"("Version": "banana")"); },
         "The parameters give 'banana' as their version, which is no version of this program."},
    };
}

// The parameterized tests run under the prefix Files, so they form a suite apart from the plain
// tests below that use the same name. The fixture holds no state; it binds the type of the
// parameter.
class DamagedSimulationFileTests : public ::testing::TestWithParam<DamagedCase>
{};

TEST_P(DamagedSimulationFileTests, isRefusedWithAMessageNamingTheProblem)
{
    auto const& damagedCase = GetParam();
    SimulationDesc loaded;
    // Marks the target. Had a refused load reset or partly filled it, the comparison with the
    // reference at the end would show it: a refusal must leave the caller's description as it was.
    loaded._timestep = 42;
    auto const reference = loaded;
    EXPECT_FALSE(SerializerService::get().deserializeSimulationFromString(loaded, damagedCase.createFile()));
    // The message belongs to the last call on the service, so it is read before anything else is
    // loaded.
    EXPECT_NE(std::string::npos, SerializerService::getLastErrorMessage().find(damagedCase.expectedMessage)) << SerializerService::getLastErrorMessage();
    EXPECT_EQ(reference, loaded);
}

// Every entry of the table becomes a test of its own, so one failure does not hide the rest and a
// single case can be run by its name. The names therefore have to differ from each other.
INSTANTIATE_TEST_SUITE_P(Files, DamagedSimulationFileTests, ::testing::ValuesIn(SimulationCases), TestCaseName::ByName());

namespace
{
    // A file of just under 1 MiB whose top-level record begins with a scalar holding a vector of count empty
    // vectors (8 bytes of data each, three times that in memory), followed by incompressible padding.
    std::string fileWithVectorOfEmptyVectors(int32_t key, uint64_t count)
    {
        // The fixed seed gives the same padding, and with it the same file, on every run. Random
        // bytes hardly compress, so these 1000000 bytes take nearly all of the 1048576 that the
        // test allows for a file.
        std::mt19937 random(7);
        std::string padding(1000000, '\0');
        for (auto& byte : padding) {
            byte = static_cast<char>(random());
        }
        std::ostringstream target(std::ios::binary);
        {
            zstd::ostream stream(target, 1, 0);
            // The archive and the direct writes below share one stream. This works because the
            // archive hands each write straight on and holds nothing back, so the bytes keep the
            // order of the statements.
            cereal::PortableBinaryOutputArchive archive(stream);
            cereal::writeBytes(archive, Const::ProgramVersion);
            cereal::writeCount(archive, 1);
            cereal::writeValue<int32_t>(archive, key);
            // The type number is written by hand, since building the value itself would take about
            // 3 GiB here for 2^27 vectors.
            cereal::writeValue<uint32_t>(archive, 28);
            cereal::writeCount(archive, count);
            std::string const zeros(size_t(1) << 20, '\0');
            // An empty vector is stored as a count of zero, eight zero bytes, so 2^27 of them are
            // 1 GiB of zeros. Writing the same 1 MiB again and again keeps the test's own memory
            // small, and the last chunk takes whatever remains.
            for (uint64_t remaining = count * sizeof(uint64_t); remaining > 0;) {
                auto const chunk = std::min<uint64_t>(remaining, zeros.size());
                stream.write(zeros.data(), static_cast<std::streamsize>(chunk));
                remaining -= chunk;
            }
            // The blob part of the record: one entry whose key 999 the simulation does not know
            // and whose content is the padding. It completes the record, so the scalar is the only
            // trouble.
            cereal::writeCount(archive, 1);
            cereal::writeValue<int32_t>(archive, 999);
            cereal::writeBytes(archive, padding);
        }
        return target.str();
    }

    // A container whose top record holds a world content of the given size, its bytes zeros: a few kilobytes on
    // the disk.
    std::string containerWithZerosContent(uint64_t blobBytes)
    {
        std::ostringstream target(std::ios::binary);
        {
            zstd::ostream stream(target, 1, 0);
            cereal::PortableBinaryOutputArchive archive(stream);
            cereal::writeBytes(archive, Const::ProgramVersion);
            // No scalars, then one blob, so the reader meets the length of the content right after
            // its key.
            cereal::writeCount(archive, 0);
            cereal::writeCount(archive, 1);
            cereal::writeValue<int32_t>(archive, SimulationRecordKeys::Content.id);
            // A blob is its length followed by its bytes. Both are written separately here because
            // writeBytes would need all 2 GiB at once as a string.
            cereal::writeCount(archive, blobBytes);
            std::string const zeros(size_t(1) << 20, '\0');
            for (uint64_t remaining = blobBytes; remaining > 0;) {
                auto const chunk = std::min<uint64_t>(remaining, zeros.size());
                stream.write(zeros.data(), static_cast<std::streamsize>(chunk));
                remaining -= chunk;
            }
        }
        return target.str();
    }
}

// Files under 1 MiB that expand to gigabytes. A first scalar holding a vector of 2^27 empty vectors: under a key the
// reader does not know, it is passed over unbuilt and the data limit ends the load; under a known key, the
// alternative is refused before anything is built. A world content of 2 GiB is refused by its length at once.
// Whatever the stored size, the reader takes no gibibytes.
TEST(DamagedSimulationFileTests, aSmallFileCannotMakeTheReaderTakeMoreThanAGibibyte)
{
    struct BombCase
    {
        std::function<std::string()> createFile;
        std::string message;
    };
    for (auto const& [createFile, expectedMessage] : std::vector<BombCase>{
             {[] { return fileWithVectorOfEmptyVectors(999, uint64_t(1) << 27); }, "The data expands to more than 1024 MiB"},
             {[] { return fileWithVectorOfEmptyVectors(103, uint64_t(1) << 27); }, "The file stores a value of another type (type number 28) in 'center'."},
             {[] { return containerWithZerosContent(uint64_t(2) << 30); }, "The data expands to more than 1024 MiB, the limit for a simulation."}}) {
        auto const file = createFile();
        // Guards the premise of the test: the file must be small, so that its size on the disk
        // gives no hint of what it expands to.
        ASSERT_LT(file.size(), size_t(1) << 20);
        TemporaryFolder folder;
        auto const path = folder.get() / "bomb.sim";
        writeFileBytes(path, file);

        SimulationDesc loaded;
        loaded._timestep = 42;
        auto const reference = loaded;
        SimulationFileSummary summary;
        {
            // The file is made and written beforehand, so only the reading runs under the cap. 256
            // MiB is a quarter of the 1024 MiB that the data may expand to. A reader that gathered
            // the data up to that limit would run out of memory first and report something else.
            AddressSpaceCap cap(size_t(256) << 20);
            EXPECT_FALSE(SerializerService::get().deserializeSimulationFromFile(loaded, path));
            EXPECT_NE(std::string::npos, SerializerService::getLastErrorMessage().find(expectedMessage)) << SerializerService::getLastErrorMessage();
            // The summary is read by another call, which has to refuse the same file under the
            // same cap. Only the refusal is checked here, not its words.
            EXPECT_FALSE(SerializerService::get().deserializeSimulationSummaryFromFile(summary, path));
        }
        EXPECT_EQ(reference, loaded);
    }
}

#if defined(__SANITIZE_ADDRESS__)
// Part of the sanitizers' allocator interface, whose header GCC does not install.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace
{
    // The absolute figure includes whatever else the process holds, so only the difference between
    // two calls means something.
    uint64_t getHeapInUse()
    {
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer serves every allocation from its own allocator, of which mallinfo2 sees nothing.
        return __sanitizer_get_current_allocated_bytes();
#else
        auto const info = mallinfo2();
        // The first figure covers blocks within the allocator's arenas, the second those mapped
        // directly from the system. Large allocations, such as the array of a long vector, usually
        // go the second way and would be overlooked without it.
        return info.uordblks + info.hblkhd;
#endif
    }
}

// The budget follows what the records of a list hold on the heap, whatever their kinds: a default object holds a
// cell with its neural network, which a solid gives back. Charging less lets a small file take far more memory than
// its limit; charging much more refuses large sound worlds.
TEST(DamagedSimulationFileTests, aListIsChargedWithWhatItsRecordsHoldOnTheHeap)
{
    std::vector<ObjectDesc> stored(30000);
    // Every third object becomes a solid: 10000 of the 30000, while the other 20000 stay default
    // objects with a cell. The mixture shows whether the charge follows the kind of each record.
    for (size_t i = 0; i < stored.size(); i += 3) {
        stored[i]._type = SolidDesc();
    }
    // The list is written as a blob within an outer archive, because readBlob below expects a
    // length ahead of the content.
    auto const bytes = archiveBytes([&](auto& archive) { cereal::writeBlob(archive, [&](auto& nested) { cereal::writeDataContent(nested, stored); }); });
    uint64_t const dataBytes = bytes.size();

    std::vector<ObjectDesc> loaded;
    uint64_t held = 0;
    uint64_t charged = 0;
    {
        // The flag is shared state that outlives an archive. A failure left by an earlier read
        // would make the assertion below fail for a load that went well.
        cereal::clearScopeReadFailure();
        // The budget lasts as long as this block, so the charge is read inside it and kept in a
        // variable declared outside.
        cereal::LoadBudgetScope budget(cereal::SimulationLoadLimits, dataBytes);
        std::istringstream stream(bytes, std::ios::binary);
        cereal::PortableBinaryInputArchive archive(stream);
        // Taken when stream, archive and budget already exist, so their memory is not part of the
        // difference.
        auto const heapBefore = getHeapInUse();
        cereal::readBlob(archive, SerializationKeys::Content::Objects, [&](auto& nested) { cereal::readDataContent(nested, loaded); });
        held = getHeapInUse() - heapBefore;
        // The copy of the blob is charged while it lives and freed after.
        charged = cereal::getChargedLoadMemory() - dataBytes;
    }
    ASSERT_FALSE(cereal::scopeReadFailed) << cereal::getScopeReadFailureReason();
    ASSERT_EQ(stored, loaded);
    // The charge must not fall below what is really held and may exceed it by at most a tenth:
    // with 100 MB held, a charge between 100 and 110 MB passes.
    EXPECT_GE(charged, held);
    EXPECT_LE(charged, held + held / 10);
}

// What the machine has free bounds a load as well as its data: descriptions that would take more than that (less
// a reserve) are refused for lack of memory while they are read, and the failure says so, not a library's text;
// with the memory for them, the same data loads.
TEST(DamagedSimulationFileTests, descriptionsThatTakeMoreThanTheMachineHasFreeAreRefusedForLackOfMemory)
{
    std::vector<ObjectDesc> stored(30000);
    auto const bytes = archiveBytes([&](auto& archive) { cereal::writeBlob(archive, [&](auto& nested) { cereal::writeDataContent(nested, stored); }); });
    uint64_t const dataBytes = bytes.size();
    // What one attempt leaves behind: the list, the memory charged by the end of it, and whether
    // it ended for lack of memory.
    struct Outcome
    {
        std::vector<ObjectDesc> loaded;
        uint64_t charged = 0;
        bool refusedForMemory = false;
    };
    // A refusal thrown at once or left by a record's scope for the top-level reader to throw.
    auto const load = [&](std::optional<uint64_t> const& availableBytes) {
        Outcome result;
        cereal::clearScopeReadFailure();
        // Without a figure for the free memory only the load limits and the size of the data bound
        // the attempt; with one, the smaller allowance decides.
        cereal::LoadBudgetScope budget(cereal::SimulationLoadLimits, dataBytes, availableBytes);
        std::istringstream stream(bytes, std::ios::binary);
        cereal::PortableBinaryInputArchive archive(stream);
        try {
            cereal::readBlob(archive, SerializationKeys::Content::Objects, [&](auto& nested) { cereal::readDataContent(nested, result.loaded); });
            // A refusal within a record does not throw but sets this flag, and the caller has to
            // ask for it. Throwing it here brings both kinds of refusal to the one catch below; an
            // exception other than bad_alloc leaves the lambda and fails the test.
            if (cereal::scopeReadFailed) {
                cereal::throwScopeReadFailure("The file could not be read. ");
            }
        } catch (std::bad_alloc const&) {
            result.refusedForMemory = true;
        }
        // Read while the budget still lives, after a refusal as well, where it tells how far the
        // load got before it was stopped.
        result.charged = cereal::getChargedLoadMemory();
        cereal::clearScopeReadFailure();
        return result;
    };
    // The first attempt measures what the data costs. The later ones derive their memory from that
    // figure, so the test holds when the size of a description changes.
    auto const unbounded = load(std::nullopt);
    ASSERT_FALSE(unbounded.refusedForMemory);
    ASSERT_EQ(stored, unbounded.loaded);
    auto const charged = unbounded.charged;

    // getMachineAllowance grants less than what is free, as it keeps a reserve. This turns it
    // round by trial, adding 1 MiB until the allowance suffices: with a reserve of 100 MiB it
    // would take 100 steps. The result can lie up to one step too high, which the last check of
    // the test allows for.
    auto const availableFor = [](uint64_t allowance) {
        auto result = allowance;
        while (cereal::getMachineAllowance(result) < allowance) {
            result += cereal::MiB;
        }
        return result;
    };
    // Enough memory by the measured figure has to do, and half of it must not, so the bound is
    // tested from both sides.
    auto const withTheMemory = load(availableFor(charged));
    EXPECT_FALSE(withTheMemory.refusedForMemory);
    EXPECT_EQ(stored, withTheMemory.loaded);

    auto const refused = load(availableFor(charged / 2));
    EXPECT_TRUE(refused.refusedForMemory);
    // The charge is made ahead of the allocation, so at the refusal it stays within the allowance,
    // give or take the one step of the search.
    EXPECT_LE(refused.charged, charged / 2 + cereal::MiB) << "refused before the memory is taken";
}

namespace
{
    // A world of count solids, each stored with its position, an empty connection list and its kind only.
    std::string fileOfMinimalSolids(uint64_t count)
    {
        std::ostringstream records(std::ios::binary);
        {
            cereal::PortableBinaryOutputArchive archive(records);
            // The count goes through the archive and the records then go straight to the stream
            // beneath it. The archive holds nothing back, so they follow the count.
            cereal::writeCount(archive, count);
            // All copies are the same bytes, so the record is rendered once and written count
            // times. It must carry no id, because a repeated id is refused; the 0 passed in is
            // dropped again. substr(1) takes off the endianness byte, which records within a list
            // do not have.
            auto const record = archiveBytes([](auto& archive) { writeScope(archive, solidRecord(0, {SerializationKeys::Object::Id.id})); }).substr(1);
            for (uint64_t i = 0; i < count; ++i) {
                records.write(record.data(), static_cast<std::streamsize>(record.size()));
            }
        }
        // The stream began with the endianness byte of its archive, so its string already has the
        // form of a blob and goes in unchanged.
        auto const content = scopeBlob({.scalars = {}, .blobs = {{0, records.str()}, {1, EmptyList}, {2, EmptyList}, {3, EmptyList}, {4, EmptyList}}});
        return containerWithTopScope(withBlob(goodSimulationScope(), 107, content));
    }
}

// A file of minimal solids that sound worlds hold by the million, loaded where the memory is short (a process capped
// far below what its descriptions take), is refused in the words for a lack of memory.
TEST(DamagedSimulationFileTests, aFileTooLargeForTheMemoryIsRefusedForLackOfMemory)
{
    auto const file = fileOfMinimalSolids(400000);
    TemporaryFolder folder;
    auto const path = folder.get() / "solids.sim";
    writeFileBytes(path, file);

    SimulationDesc loaded;
    loaded._timestep = 42;
    auto const reference = loaded;
    {
        // 128 MiB shared among 400000 objects leaves some 335 bytes for each, less than a loaded
        // object takes. The cap ends with the block, before the message is compared.
        AddressSpaceCap cap(size_t(128) << 20);
        EXPECT_FALSE(SerializerService::get().deserializeSimulationFromFile(loaded, path));
    }
    // The whole text is compared here and not a part of it, so no words of a library about a
    // failed allocation may slip in.
    EXPECT_EQ(
        "Could not load the simulation from '" + path.string() + "': there was not enough memory for the data.", SerializerService::getLastErrorMessage());
    EXPECT_TRUE(SerializerService::isLastFailureMemoryShortage());
    EXPECT_EQ(reference, loaded);

    // The same file loads once the cap is gone. So the shortage was the reason for the refusal,
    // the failed attempt left nothing behind that hinders the next, and the mark for a shortage is
    // taken back by a load that succeeds.
    EXPECT_TRUE(SerializerService::get().deserializeSimulationFromFile(loaded, path)) << SerializerService::getLastErrorMessage();
    EXPECT_FALSE(SerializerService::isLastFailureMemoryShortage());
    EXPECT_EQ(400000u, loaded._content._objects.size());
}

// The records after a refused one would be made only to be dropped: a small file could fill gigabytes with them.
TEST(DamagedSimulationFileTests, aRefusedRecordEndsItsList)
{
    std::vector<ObjectDesc> stored(1000);
    // A default object holds a cell, so the access by type succeeds. Its biases are cut to 3 where
    // 12 belong, which damages the second of 1000 records.
    std::get<CellDesc>(stored[1]._type)._neuralNetwork._biases.resize(3);
    auto const bytes = archiveBytes([&](auto& archive) { cereal::writeBlob(archive, [&](auto& nested) { cereal::writeDataContent(nested, stored); }); });

    cereal::clearScopeReadFailure();
    std::istringstream stream(bytes, std::ios::binary);
    cereal::PortableBinaryInputArchive archive(stream);
    std::vector<ObjectDesc> loaded;
    cereal::readBlob(archive, SerializationKeys::Content::Objects, [&](auto& nested) { cereal::readDataContent(nested, loaded); });
    // The direct read does not throw for a refused record. The flag is the only sign of it, and
    // whoever calls these functions has to look at it.
    EXPECT_TRUE(cereal::scopeReadFailed);
    // The first record and the refused one, which had been made before its damage showed. The 998
    // after them were never made.
    EXPECT_EQ(2u, loaded.size());
    // The flag would otherwise stay set for the tests that run after this one.
    cereal::clearScopeReadFailure();
}

// The damaged cases above differ from this record only in their damage.
TEST(DamagedSimulationFileTests, theGoodRecordTheCasesStartFromLoads)
{
    SimulationDesc loaded;
    // If this base were refused itself, the cases derived from it could pass for a reason that has
    // nothing to do with their damage.
    ASSERT_TRUE(SerializerService::get().deserializeSimulationFromString(loaded, containerWithTopScope(goodSimulationScope())))
        << SerializerService::getLastErrorMessage();
    EXPECT_EQ(7u, loaded._timestep);
    EXPECT_EQ(2u, loaded._content._objects.size());
    ASSERT_TRUE(SerializerService::get().deserializeSimulationFromString(loaded, simulationWithObjectRecords({solidRecord(3, {}), solidRecord(4, {})})))
        << SerializerService::getLastErrorMessage();
    EXPECT_EQ(2u, loaded._content._objects.size());
    // With the right count of 2 the list loads. The case that counts 1 is therefore refused for
    // its count and not for the particles.
    ASSERT_TRUE(SerializerService::get().deserializeSimulationFromString(loaded, simulationWithContentList(1, listCounting(2, twoEnergyParticles()))))
        << SerializerService::getLastErrorMessage();
    EXPECT_EQ(2u, loaded._content._energies.size());
}

// Names are shown and answered to agents as text: bytes that are no UTF-8 text are refused in worlds and genome
// files, naming the record and the field, while every valid text loads as stored.
TEST(DamagedSimulationFileTests, namesMustBeUtf8Text)
{
    struct Case
    {
        char const* name;
        std::string bytes;
        char const* described;  // empty: the name loads as stored
    };
    // The third column gives the bytes of the first invalid sequence and its offset, counted from
    // 0: after the two letters of "ab" the sequence starts at byte 2. Where a lead byte is
    // followed by ordinary text, only the lead byte is named. The entry with a NUL gives its
    // length of 3 because a plain literal would end at the NUL.
    std::vector<Case> const cases = {
        {"FF FE", "\xFF\xFEmo digester", "FF at byte 0"},
        {"overlong slash", "a\xC0\xAF", "C0 AF at byte 1"},
        {"overlong slash in three bytes", "a\xE0\x80\xAF", "E0 80 AF at byte 1"},
        {"encoded surrogate", "a\xED\xA0\x80", "ED A0 80 at byte 1"},
        {"above U+10FFFF", "a\xF4\x90\x80\x80", "F4 90 80 80 at byte 1"},
        {"lead byte without its continuation", "\xC3(", "C3 at byte 0"},
        {"cut short", "ab\xE2\x82", "E2 82 at byte 2"},
        {"NUL", std::string("a\0b", 3), ""},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "digester",
         ""},
        {"valid multi-byte text", "Verdauer \xC3\xBC \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF", ""},
    };
    // Each text goes through both kinds of file, as the name of a genome in a world and as the
    // name of a gene in a genome file, so the two readers cannot drift apart.
    for (auto const& [name, bytes, described] : cases) {
        auto simulation = worldOfAllKinds();
        simulation._content._genomes[0]._name = bytes;
        GenomeDesc genome;
        genome._genes.resize(1);
        genome._genes[0]._name = bytes;
        std::string genomeFile;
        ASSERT_TRUE(SerializerService::get().serializeGenomeToString(genomeFile, genome));

        SimulationDesc loadedSimulation;
        GenomeDesc loadedGenome;
        auto const simulationLoaded = SerializerService::get().deserializeSimulationFromString(loadedSimulation, save(simulation));
        // Copied at once, because loading the genome file replaces the last message.
        auto const simulationMessage = SerializerService::getLastErrorMessage();
        auto const genomeLoaded = SerializerService::get().deserializeGenomeFromString(loadedGenome, genomeFile);
        auto const genomeMessage = SerializerService::getLastErrorMessage();
        // An empty description marks a valid text, which has to come back byte for byte, a NUL or
        // a byte-order mark included.
        if (std::string(described).empty()) {
            ASSERT_TRUE(simulationLoaded) << name << ": " << simulationMessage;
            EXPECT_EQ(bytes, loadedSimulation._content._genomes[0]._name) << name;
            ASSERT_TRUE(genomeLoaded) << name << ": " << genomeMessage;
            EXPECT_EQ(bytes, loadedGenome._genes[0]._name) << name;
            continue;
        }
        EXPECT_FALSE(simulationLoaded) << name;
        EXPECT_NE(std::string::npos, simulationMessage.find(std::string("Genome 7 stores bytes that are no UTF-8 text in 'name' (") + described + ")."))
            << name << ": " << simulationMessage;
        EXPECT_FALSE(genomeLoaded) << name;
        // The id of this genome is not set by the test, so the expected text begins after the name
        // of the record.
        EXPECT_NE(std::string::npos, genomeMessage.find(std::string("stores bytes that are no UTF-8 text in 'name' (") + described + ")."))
            << name << ": " << genomeMessage;
    }
    SimulationDesc loaded;
    // Puts a new entry with the invalid bytes in front of the other entries of the project name,
    // so the JSON keeps its structure and only the encoding is wrong. The offset at the end of the
    // expected text is left open, as it depends on how much text comes before.
    EXPECT_FALSE(SerializerService::get().deserializeSimulationFromString(
        loaded, parametersWith(R"("Project name": {)", "\"Project name\": {\"Note\": \"\xC0\xAF\", ")));
    EXPECT_NE(std::string::npos, SerializerService::getLastErrorMessage().find("The file stores bytes that are no UTF-8 text in 'parameters' (C0 AF at byte "))
        << SerializerService::getLastErrorMessage();
}

// Earlier versions cut the names that a world keeps, and the parameters' texts, to 63 bytes inside a character; such
// a world, genome file and parameters file opens with that character dropped, and the load says so.
TEST(DamagedSimulationFileTests, textsThatAnEarlierVersionCutInsideTheirLastCharacterLoadWithoutIt)
{
    // 62 letters and the first byte of a two-byte character make 63 bytes. A cut at 63 would leave
    // exactly this: the lone lead byte stands at offset 62, the figure in the messages below.
    auto const keptName = std::string(62, 'a');
    auto const cutName = keptName + "\xC3";
    auto simulation = worldOfAllKinds();
    simulation._content._genomes[0]._name = cutName;
    simulation._content._genomes[0]._genes.resize(2);
    simulation._content._genomes[0]._genes[1]._name = cutName;
    // Copies the 63 bytes and the terminating zero, 64 in all, which the fixed buffer has to hold.
    // Copying raw bytes keeps the broken character as it is.
    std::memcpy(simulation._parameters.projectName.baseValue, cutName.data(), cutName.size() + 1);

    SimulationDesc loadedSimulation;
    ASSERT_TRUE(SerializerService::get().deserializeSimulationFromString(loadedSimulation, save(simulation))) << SerializerService::getLastErrorMessage();
    EXPECT_EQ(keptName, loadedSimulation._content._genomes[0]._name);
    EXPECT_EQ(keptName, std::string(loadedSimulation._parameters.projectName.baseValue));
    auto const corrections = SerializerService::getLastLoadCorrections();
    // Three texts were cut but only two corrections are expected: one for the parameters and one
    // for the names, which quotes the first name and merely counts the other.
    ASSERT_EQ(2u, corrections.size()) << StringHelper::joinLines(corrections);
    EXPECT_TRUE(corrections[0].starts_with("The text in the value of 'Simulation parameters.")) << corrections[0];
    // The offset counts within the whole JSON text and is worked out from it: where the cut name
    // starts, plus the 62 letters before the broken byte. The groups of the parameter's path that
    // lie between the two checked parts are left open.
    EXPECT_TRUE(corrections[0].ends_with(
        "Project name.Base.Value' ends in a character that an earlier version cut short (C3 at byte "
        + std::to_string(ParametersParser::get().encodeToJsonString(simulation._parameters).find(cutName) + 62) + "); it was read without that character."))
        << corrections[0];
    EXPECT_EQ(
        "Genome 7 stores its 'name' as an earlier version cut it, inside its last character (C3 at byte 62); it was read without that character. "
        "The same holds for 1 more name of the file.",
        corrections[1]);
    EXPECT_EQ(keptName, loadedSimulation._content._genomes[0]._genes[1]._name);

    GenomeDesc genome;
    genome._genes.resize(1);
    genome._genes[0]._name = cutName;
    std::string genomeFile;
    ASSERT_TRUE(SerializerService::get().serializeGenomeToString(genomeFile, genome));
    GenomeDesc loadedGenome;
    ASSERT_TRUE(SerializerService::get().deserializeGenomeFromString(loadedGenome, genomeFile)) << SerializerService::getLastErrorMessage();
    EXPECT_EQ(keptName, loadedGenome._genes[0]._name);
    // The corrections belong to the last load alone: one here, not three together with those of
    // the world above.
    EXPECT_EQ(1u, SerializerService::getLastLoadCorrections().size());

    TemporaryFolder folder;
    auto const parametersFile = folder.get() / "cut.settings.json";
    // The parameters go through their own file format this time, without a container around them,
    // and the same repair and a single correction are expected.
    ASSERT_TRUE(SerializerService::get().serializeSimulationParametersToFile(parametersFile, simulation._parameters));
    SimulationParameters loadedParameters;
    ASSERT_TRUE(SerializerService::get().deserializeSimulationParametersFromFile(loadedParameters, parametersFile)) << SerializerService::getLastErrorMessage();
    EXPECT_EQ(keptName, std::string(loadedParameters.projectName.baseValue));
    EXPECT_EQ(1u, SerializerService::getLastLoadCorrections().size());
}

// Every data blob is read to its end, as every list is: an optional record marked empty, or bytes after a record,
// would otherwise load as another world without a word.
TEST(DamagedSimulationFileTests, bytesThatABlobLeavesUnreadAreRefusedNamingTheRecordAndTheField)
{
    namespace Keys = SerializationKeys;
    struct Case
    {
        char const* name;
        std::function<void(StoredWorld&)> change;
        // Receives the stored world because an expected number may depend on the size of what was
        // stored.
        std::function<std::string(StoredWorld const&)> expectedMessage;
    };
    // Byte 0 of a blob is its endianness byte, so the flag of an optional record is byte 1, with 0
    // for present and 1 for empty. The assertion makes sure that a record follows: setting the
    // flag on an empty one would leave no bytes over and damage nothing.
    auto const markedEmpty = [](std::string& blob) {
        ASSERT_EQ(0, blob[1]) << "present";
        blob[1] = 1;
    };
    std::vector<Case> const cases = {
        {"cell constructor marked empty",
         [&](StoredWorld& world) { markedEmpty(blobOf(world.cell, Keys::Cell::Constructor)); },
         [](StoredWorld const& world) {
             auto cell = world.cell;
             // What is left over is the blob less the endianness byte and the flag: a blob of 42
             // bytes would leave 40. The cell is copied first because blobOf takes a scope that
             // can be changed.
             return "Object 6 stores " + std::to_string(blobOf(cell, Keys::Cell::Constructor).size() - 2)
                 + " bytes in the field 'constructor' that belong to none of its content.";
         }},
        {"bytes after an empty node constructor",
         [](StoredWorld& world) { blobOf(world.nodes[1], Keys::Node::Constructor) += "abc"; },
         [](StoredWorld const&) {
             return std::string("Node 1 of gene 0 of genome 7 stores 3 bytes in the field 'constructor' that belong to none of its content.");
         }},
        {"bytes after the mutation rates of a genome",
         [](StoredWorld& world) { blobOf(world.genomes[0], Keys::Genome::MutationRates) += "xyz"; },
         [](StoredWorld const&) { return std::string("Genome 7 stores 3 bytes in the field 'mutationRates' that belong to none of its content."); }},
        {"bytes after the kind of an object",
         [](StoredWorld& world) { blobOf(world.objects[0], Keys::Object::Type) += std::string(5, '\0'); },
         [](StoredWorld const&) { return std::string("Object 1 stores 5 bytes in the field 'type' that belong to none of its content."); }},
        {"optional record with a flag of 7",
         [](StoredWorld& world) { blobOf(world.cell, Keys::Cell::Constructor)[1] = 7; },
         [](StoredWorld const&) { return std::string("Object 6 marks its optional field 'constructor' by 7, which is neither 0 (present) nor 1 (empty)."); }},
    };
    for (auto const& [name, change, expectedMessage] : cases) {
        auto world = takeApart(worldOfAllKindsWithAGene());
        // Worked out from the stored world before it is changed, so the damage cannot influence
        // the figure it is compared with.
        auto const expected = expectedMessage(world);
        change(world);
        SimulationDesc loaded;
        EXPECT_FALSE(SerializerService::get().deserializeSimulationFromString(loaded, putTogether(world))) << name;
        EXPECT_NE(std::string::npos, SerializerService::getLastErrorMessage().find(expected)) << name << ": " << SerializerService::getLastErrorMessage();
    }
}

TEST(DamagedGenomeFileTests, dataExpandingBeyondTheLimitIsRefusedWhileReading)
{
    auto const limit = size_t(64) << 20;
    // One byte more than the 64 MiB limit, stored under a key that a genome does not know. Nothing
    // would be built from it, so it is the expanded data itself that has to be counted.
    auto const hugeBlob = std::string(limit + 1, '\0');
    auto const file = createContainerWithRawTopRecord(scopeBlob({.scalars = {}, .blobs = {{999, hugeBlob}}}).substr(1));
    // The zeros compress to less than 64 KiB, so the size of the file cannot be what the reader
    // objects to.
    ASSERT_LT(file.size(), size_t(64) << 10);
    GenomeDesc genome;
    EXPECT_FALSE(SerializerService::get().deserializeGenomeFromString(genome, file));
    EXPECT_NE(std::string::npos, SerializerService::getLastErrorMessage().find("The data expands to more than 64 MiB, the limit for a genome."))
        << SerializerService::getLastErrorMessage();
}

// Values the reader corrects are named in the load's message; the world of all kinds itself needs none.
TEST(DamagedSimulationValuesTests, parametersOutsideTheirRangesAreBroughtIntoThemAndTheLoadSaysSo)
{
    SimulationDesc loaded;
    // The check without damage comes first: the unchanged world yields no correction, so the one
    // below can come only from the altered value.
    ASSERT_TRUE(SerializerService::get().deserializeSimulationFromString(loaded, save(worldOfAllKinds()))) << SerializerService::getLastErrorMessage();
    EXPECT_TRUE(SerializerService::getLastLoadCorrections().empty());

    auto simulation = worldOfAllKinds();
    simulation._parameters.maxVelocity.baseValue = 99;
    ASSERT_TRUE(SerializerService::get().deserializeSimulationFromString(loaded, save(simulation))) << SerializerService::getLastErrorMessage();
    // 99 lies above the range, which ends at 6, so the value is set to that end and the load
    // succeeds. A parameter is thus treated unlike the number of an object, which is refused when
    // outside its range.
    EXPECT_EQ(6.0f, loaded._parameters.maxVelocity.baseValue);
    // The whole list is compared, so a second correction would fail the test as well.
    EXPECT_EQ(
        std::vector<std::string>{
            "A parameter outside its range was brought into it: 'Simulation parameters.Physics: Thresholds.Maximum velocity.Base.Value' from 99.00000000 to "
            "6.00000000."},
        SerializerService::getLastLoadCorrections());
}

TEST(DamagedGenomeFileTests, genomeWhoseFrontAngleIsNotANumberIsRefused)
{
    GenomeDesc genome;
    genome._id = 12;
    genome._frontAngle = NaN;
    std::string file;
    // Writing has to succeed with the NaN in place; the check under test sits in the reader.
    ASSERT_TRUE(SerializerService::get().serializeGenomeToString(file, genome));
    GenomeDesc loaded;
    auto const before = loaded;
    EXPECT_FALSE(SerializerService::get().deserializeGenomeFromString(loaded, file));
    EXPECT_NE(std::string::npos, SerializerService::getLastErrorMessage().find("Genome 12 has a value in 'frontAngle' that is not a finite number."))
        << SerializerService::getLastErrorMessage();
    // A refused genome must leave the target as it was, the same rule as for a world.
    EXPECT_EQ(before, loaded);
}

// Found by the genome archive fuzzer: an empty stored list of one-byte values was copied from a null pointer
// (harmless in practice, reported by the sanitizers). A node has an activation function per output, so the list
// is refused.
TEST(FuzzFindingTests, emptyListOfActivationFunctionsIsRefused)
{
    GenomeDesc genome;
    genome._genes.resize(1);
    genome._genes[0]._nodes.resize(1);
    // Emptied after the node has been made with its defaults, so the rest of the node is sound and
    // only the length of this list is wrong.
    genome._genes[0]._nodes[0]._neuralNetwork._activationFunctions.clear();
    std::string file;
    ASSERT_TRUE(SerializerService::get().serializeGenomeToString(file, genome));
    GenomeDesc loaded;
    EXPECT_FALSE(SerializerService::get().deserializeGenomeFromString(loaded, file));
    EXPECT_NE(
        std::string::npos,
        SerializerService::getLastErrorMessage().find(
            "Node 0 of gene 0 of genome " + std::to_string(genome._id) + " stores 0 values in 'activationFunctions', which holds 12."))
        << SerializerService::getLastErrorMessage();
}

namespace
{
    // A file that has to load, so there is no message to expect; the test compares it with one
    // fixed world.
    struct AcceptedCase
    {
        std::string name;
        std::function<std::string()> createFile;
    };

    void PrintTo(AcceptedCase const& acceptedCase, std::ostream* stream)
    {
        *stream << acceptedCase.name;
    }

    // Stored forms that other writers may make of the same world, which the reader takes as that world: the
    // scalars in another order (every case), fields left out by earlier writers, entries of newer ones, and
    // numbers stored under another alternative that the field holds exactly.
    std::vector<AcceptedCase> const AcceptedCases = {
        {"as the writer stores it", [] { return save(worldOfAllKindsWithAGene()); }},
        {"taken apart and put together again", [] { return storedWith([](auto&) {}); }},
        {"unknown entries of a newer writer",
         [] {
             // Unknown entries are placed on three levels: in the cell, in the content and in the
             // top record. A blob can be passed over by its length, but the scalar under 900, a
             // thousand lists of one value each, has to be walked by its type number. The new
             // blobs stand last with higher keys, so the ascending order holds.
             return storedWith([](auto& world) {
                 world.cell.scalars.emplace_back(900, cereal::ScalarValue(std::vector<std::vector<int8_t>>(1000, std::vector<int8_t>{1})));
                 world.cell.blobs.emplace_back(900, std::string(64, 'x'));
                 world.content.blobs.emplace_back(50, std::string(1000, 'y'));
                 world.simulation.scalars.emplace_back(999, cereal::ScalarValue(std::string("from a newer version")));
             });
         }},
        {"a field left out by an earlier writer",
         [] {
             // The loaded world must equal one that stored this field, so the default which the
             // reader fills in has to be the value that the writer had stored.
             return storedWith(
                 [](auto& world) { std::erase_if(world.cell.scalars, [](auto const& entry) { return entry.first == SerializationKeys::Cell::EventPos.id; }); });
         }},
        {"numbers under other alternatives that their fields hold",
         [] {
             // Each number is the one that the world already holds, only under another
             // alternative: 30 as a double, 5 as an int32, twelve biases as integers, the time
             // step 0 as a float. A changed default in a description needs the same change here,
             // or the comparison fails.
             return storedWith([](auto& world) {
                 namespace Keys = SerializationKeys;
                 setScalar(world.cell, Keys::Cell::UsableEnergy, cereal::ScalarValue(int32_t(100)));
                 setScalar(world.cell, Keys::Cell::FrontAngle, cereal::ScalarValue(30.0));
                 setScalar(world.cell, Keys::Cell::CreatureId, cereal::ScalarValue(int32_t(5)));
                 setScalar(world.neuralNetwork, Keys::NeuralNet::Biases, cereal::ScalarValue(std::vector<int32_t>(12, 0)));
                 setScalar(world.simulation, SimulationRecordKeys::Timestep, cereal::ScalarValue(0.0f));
             });
         }},
    };
}

class AcceptedSimulationFileTests : public ::testing::TestWithParam<AcceptedCase>
{};

// Each loads, without a correction, as the world it was made from, and comes out of a second write and read the same.
TEST_P(AcceptedSimulationFileTests, loadsAsTheStoredWorldAndSurvivesARoundTrip)
{
    // The yardstick is the world after a save and a load of its own, not the description in
    // memory, so whatever that path alone may alter is not held against a case. It also requires
    // that the world comes out equal each time it is built.
    SimulationDesc expected;
    ASSERT_TRUE(SerializerService::get().deserializeSimulationFromString(expected, save(worldOfAllKindsWithAGene())));
    auto const file = GetParam().createFile();
    SimulationDesc loaded;
    ASSERT_TRUE(SerializerService::get().deserializeSimulationFromString(loaded, file)) << SerializerService::getLastErrorMessage();
    // Entries passed over and numbers converted exactly are no corrections, so nothing may be
    // reported to the user for them.
    EXPECT_TRUE(SerializerService::getLastLoadCorrections().empty());
    EXPECT_EQ(expected, loaded);
    EXPECT_EQ(std::nullopt, findSimulationRoundTripChange(file));
}

INSTANTIATE_TEST_SUITE_P(Files, AcceptedSimulationFileTests, ::testing::ValuesIn(AcceptedCases), TestCaseName::ByName());

// The bundled demo is the one stored form of its world.
TEST(AcceptedSimulationFileTests, theDemoWorldSurvivesARoundTrip)
{
    // The result is empty when a write and a read change nothing. Unlike the worlds built above,
    // this one is read from a file that the tests did not write.
    EXPECT_EQ(std::nullopt, findSimulationRoundTripChange(readFileBytes(KIVO_DEMO_WORLD)));
}

/*
 * Checks the layout of description records in their binary scopes, and what a read does when
 * entries are missing, unknown, of another type or out of range. The bytes come from saveToBytes
 * on a real record or from ScopeWriter, with which a test can leave out or replace a single entry;
 * storedScopeOf shows which scalars and blob keys a record wrote. A missing scalar can fall back
 * to a default, while a mistyped scalar or a missing part of the simulation record fails the load.
 * The failure reason lives outside the loaded record, so the tests that compare it also clear it.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Data/Description/Fields/SerializationKeys.h"
#include "Persister/Impl/RecordFunctions.h"

#include "RichDescriptions.h"
#include "ScopeTestSupport.h"

using cereal::ScalarValue;

namespace
{
    // A record written and read back through its record function.
    template <typename T>
    T roundTrip(T record)
    {
        auto const bytes = saveToBytes(record);
        T loaded;
        // EXPECT_TRUE is used because the ASSERT macros return without a value and so do not
        // compile in a function that returns T. After a failed load the caller still gets whatever
        // was read so far.
        EXPECT_TRUE(loadFromBytes(bytes, loaded));
        return loaded;
    }

    // The record as read from a scope without any entries, into a target that held other values.
    template <typename T>
    T readFromEmptyScope(T target)
    {
        // The target has to differ from the default for this to prove anything: a record already
        // equal to the default would compare equal even if the read left it alone.
        EXPECT_TRUE(loadFromBytes(ScopeWriter().bytes(), target));
        return target;
    }
}

// Pins the key and the stored type of fields, since a reader finds a value by its key and refuses
// another type. A moved field fails at the lookup with at(), which throws for an absent key;
// count() is used where a key must stay unwritten.
TEST(RecordTests, fieldsAreStoredUnderTheirFileKeys)
{
    auto sensor = storedScopeOf(SensorDesc{false, true, DetectSolidDesc(), 7, 9, std::nullopt});
    EXPECT_EQ(ScalarValue(false), sensor.scalars.at(2));
    EXPECT_EQ(ScalarValue(int32_t(7)), sensor.scalars.at(0));
    EXPECT_EQ(ScalarValue(int32_t(9)), sensor.scalars.at(1));
    EXPECT_EQ((std::vector<int32_t>{4, 5}), sensor.dataKeys);

    // The genome form of a record has its own key numbering: the 7 is under key 0 in the sensor
    // above but under key 1 here, so keys cannot be carried over from one form to the other.
    auto sensorGenome = storedScopeOf(SensorGenomeDesc{false, true, DetectSolidGenomeDesc(), 7, 9});
    EXPECT_EQ(ScalarValue(false), sensorGenome.scalars.at(0));
    EXPECT_EQ(ScalarValue(int32_t(7)), sensorGenome.scalars.at(1));
    EXPECT_EQ(ScalarValue(int32_t(9)), sensorGenome.scalars.at(2));
    EXPECT_EQ((std::vector<int32_t>{4}), sensorGenome.dataKeys);

    EXPECT_EQ(ScalarValue(5.0f), storedScopeOf(DepotDesc{5.0f, 1.0f}).scalars.at(1));
    EXPECT_EQ(0u, storedScopeOf(DepotDesc{}).scalars.count(0));
    EXPECT_EQ(ScalarValue(5.0f), storedScopeOf(DepotGenomeDesc{5.0f}).scalars.at(0));

    EXPECT_EQ(ScalarValue(0.5f), storedScopeOf(AutoBendingDesc{0.2f, 0.5f, std::nullopt, true}).scalars.at(6));
    // An optional without a value is still written, as an empty optional under its key, so a file
    // can tell it from a field that was left out.
    EXPECT_EQ(ScalarValue(std::optional<float>()), storedScopeOf(AutoBendingDesc{}).scalars.at(7));
    EXPECT_EQ(ScalarValue(0.5f), storedScopeOf(AutoBendingGenomeDesc{0.2f, 0.5f}).scalars.at(4));
    EXPECT_EQ(ScalarValue(0.5f), storedScopeOf(ManualBendingGenomeDesc{0.2f, 0.5f}).scalars.at(1));
    EXPECT_EQ(ScalarValue(false), storedScopeOf(AutoCrawlingDesc{0.8f, 0.8f, std::nullopt, 0, false}).scalars.at(3));
    EXPECT_EQ(ScalarValue(2.0f), storedScopeOf(AutoCrawlingDesc{0.8f, 0.8f, std::nullopt, 2.0f, true}).scalars.at(6));

    EXPECT_EQ(ScalarValue(int32_t(6)), storedScopeOf(SignalRecorderDesc{true, 3, 6, 0}).scalars.at(2));
    EXPECT_EQ(ScalarValue(uint8_t(3)), storedScopeOf(SignalRecorderDesc{true, 3, 6, 0}).scalars.at(1));
    EXPECT_EQ(ScalarValue(int32_t(6)), storedScopeOf(SignalRecorderGenomeDesc{true, 6}).scalars.at(1));
    EXPECT_EQ(ScalarValue(false), storedScopeOf(SenderDesc{15, false}).scalars.at(3));
    auto receiver = storedScopeOf(ReceiverDesc{5, 2});
    EXPECT_EQ(ScalarValue(int32_t(5)), receiver.scalars.at(1));
    EXPECT_EQ(ScalarValue(int32_t(2)), receiver.scalars.at(2));
    EXPECT_EQ(0u, receiver.scalars.count(0));
    EXPECT_EQ(ScalarValue(uint16_t(0xFFFF)), storedScopeOf(MemoryDesc{}).scalars.at(0));

    // These records are default constructed, so the checks pin the defaults as well as the keys. A
    // file that lacks such an entry loads with the default.
    EXPECT_EQ(ScalarValue(int32_t(60)), storedScopeOf(DetonatorDesc{}).scalars.at(1));
    EXPECT_EQ(ScalarValue(int32_t(10)), storedScopeOf(DetonatorGenomeDesc{}).scalars.at(0));
    EXPECT_EQ(ScalarValue(int32_t(100)), storedScopeOf(SquareSignalDesc{}).scalars.at(1));

    auto customization = storedScopeOf(CustomizationMutationDesc{0.25f, 0.5f});
    EXPECT_EQ(ScalarValue(0.25f), customization.scalars.at(0));
    EXPECT_EQ(ScalarValue(0.5f), customization.scalars.at(1));

    GenomeDesc genome;
    genome._resistanceToInjection = true;
    auto genomeScope = storedScopeOf(genome);
    // Scalars and data blobs are numbered separately: 6 and 7 each name a scalar here and, in the
    // check of dataKeys, also a blob.
    EXPECT_EQ(ScalarValue(true), genomeScope.scalars.at(6));
    EXPECT_EQ(ScalarValue(true), genomeScope.scalars.at(7));
    EXPECT_EQ((std::vector<int32_t>{6, 7}), genomeScope.dataKeys);

    CellDesc cell;
    cell._frontAngle = 30.0f;
    cell._constructionId = 4;
    auto cellScope = storedScopeOf(cell);
    EXPECT_EQ(ScalarValue(std::optional<float>(30.0f)), cellScope.scalars.at(10));
    EXPECT_EQ(ScalarValue(int32_t(4)), cellScope.scalars.at(26));
    EXPECT_EQ((std::vector<int32_t>{21, 22, 23, 24}), cellScope.dataKeys);

    ConstructorDesc constructor;
    constructor._provideEnergy = ProvideEnergy_Free;
    // An enum is stored as its number in one byte, so ProvideEnergy_Free has to keep the value 2
    // for stored files to keep their meaning.
    EXPECT_EQ(ScalarValue(uint8_t(2)), storedScopeOf(constructor).scalars.at(8));
    EXPECT_EQ(
        ScalarValue(uint32_t(3)),
        storedScopeOf([] {
            CreatureDesc creature;
            creature._nextConstructionId = 3;
            return creature;
        }())
            .scalars.at(11));
    EXPECT_EQ(ScalarValue(std::vector<int8_t>(192, 0)), storedScopeOf(NeuralNetDesc{std::vector<NeuralNetWeight>(192)}).scalars.at(0));

    // The mutation rates have one blob for each key from 1 to 26 in ascending order and none under
    // key 0. The vector comparison catches a missing, added or reordered blob.
    std::vector<int32_t> mutationKeys;
    for (int32_t key = 1; key <= 26; ++key) {
        mutationKeys.push_back(key);
    }
    EXPECT_EQ(mutationKeys, storedScopeOf(MutationRatesDesc{}).dataKeys);
    // The nested archive of a whole mutation rates record has a fixed size.
    MutationRatesDesc rates;
    // A field added to, dropped from or retyped in a nested record can change this size while the
    // list of 26 keys stays the same, which the check above would miss.
    EXPECT_EQ(1359u, saveToBytes(rates).size());
}

TEST(RecordTests, scalarsMissingFromTheFileTakeTheDescriptionDefaults)
{
    ConstructorDesc constructor;
    constructor._autoTriggerInterval.reset();
    constructor._numBranches = 5;
    EXPECT_EQ(ConstructorDesc(), readFromEmptyScope(constructor));
    EXPECT_EQ(ConstructorGenomeDesc(), readFromEmptyScope(ConstructorGenomeDesc{std::nullopt, 3, 1, 1, true, 2, 2}));
    EXPECT_EQ(DetonatorDesc(), readFromEmptyScope(DetonatorDesc{DetonatorState_Exploded, 1}));
    EXPECT_EQ(DetonatorGenomeDesc(), readFromEmptyScope(DetonatorGenomeDesc{1}));
    EXPECT_EQ(NeuralNetDesc(), readFromEmptyScope(NeuralNetDesc{std::vector<NeuralNetWeight>(3), {1}, {0}, {}}));
    EXPECT_EQ(NeuralActivityDesc(), readFromEmptyScope(NeuralActivityDesc{{1, 2}, {}}));
    EXPECT_EQ(SignalEntryDesc(), readFromEmptyScope(SignalEntryDesc{{1, 2, 3}}));
    CellDesc cell;
    cell._usableEnergy = 1;
    cell._frontAngle = 2.0f;
    cell._headCell = true;
    EXPECT_EQ(CellDesc(), readFromEmptyScope(cell));
    EXPECT_EQ(NeuronMutationDesc(), readFromEmptyScope(NeuronMutationDesc{1, 2, 3, 4}));

    // Objects and spawning points are read from scopes that hold only what every file holds of them.
    auto const placedObjectScope = ScopeWriter()
                                       .scalar(SerializationKeys::Object::Pos.id, RealVector2D{1, 2})
                                       .data(SerializationKeys::Object::Connections.id, std::vector<ConnectionDesc>())
                                       .data(SerializationKeys::Object::Type.id, ObjectDesc()._type)
                                       .bytes();
    ObjectDesc objectA;
    ObjectDesc objectB;
    EXPECT_TRUE(loadFromBytes(placedObjectScope, objectA));
    EXPECT_TRUE(loadFromBytes(placedObjectScope, objectB));
    // Both objects come from the same bytes without an id, so each read has to generate one. A
    // fixed default would make connections ambiguous, as they name their partner by object id.
    EXPECT_NE(objectA._id, objectB._id);
    EXPECT_EQ(1.0f, objectA._stiffness);

    SpawningPointDesc spawningPoint;
    spawningPoint._separation = false;
    auto loadedSpawningPoint = spawningPoint;
    EXPECT_TRUE(loadFromBytes(ScopeWriter().scalar(SerializationKeys::SpawningPoint::Pos.id, RealVector2D{1, 2}).bytes(), loadedSpawningPoint));
    EXPECT_TRUE(loadedSpawningPoint._separation);
    EXPECT_NE(spawningPoint._id, loadedSpawningPoint._id);

    auto const creature = readFromEmptyScope(CreatureDesc());
    EXPECT_EQ(MutationState_Mutated, creature._mutationState);
    EXPECT_FALSE(creature._ancestorId.has_value());
}

TEST(RecordTests, variantAlternativesAreRebuiltFromTheirDefaults)
{
    // An object list element that held a cell and is read as a stored solid.
    ContentDesc stored;
    ObjectDesc solid;
    solid._type = SolidDesc{42.0f};
    stored._objects = {solid};
    auto const bytes = saveToBytes(stored);

    ContentDesc target;
    ObjectDesc cellObject;
    cellObject.getCellRef()._cellType = DepotDesc{1, 2};
    target._objects = {cellObject, cellObject};
    ASSERT_TRUE(loadFromBytes(bytes, target));
    ASSERT_EQ(1u, target._objects.size());
    EXPECT_EQ(solid, target._objects[0]);

    // A stored sensor cell type without its mode entry takes the mode of a new sensor, not the one held before.
    auto sensorScope = ScopeWriter().scalar(0, int32_t(3)).bytes().substr(1);
    // The blob is the alternative index as four little-endian bytes, 2 for the sensor, followed by
    // its scope. The explicit length 4 is needed because a string built from the literal alone
    // would end at the first zero byte and hold one byte.
    auto const cellBytes = ScopeWriter().rawData(21, std::string("\x02\0\0\0", 4) + sensorScope).bytes();
    CellDesc cell;
    cell._cellType = SensorDesc{true, true, DetectEnergyDesc{0.9f}, 0, 255, std::nullopt};
    ASSERT_TRUE(loadFromBytes(cellBytes, cell));
    auto const& sensor = std::get<SensorDesc>(cell._cellType);
    EXPECT_EQ(3, sensor._minRange);
    EXPECT_EQ(SensorDesc()._mode, sensor._mode);
}

TEST(RecordTests, listsAreResizedToTheStoredCount)
{
    ContentDesc stored;
    stored._energies.resize(3);
    stored._energies[2]._energy = 5.0f;
    auto const bytes = saveToBytes(stored);

    ContentDesc shrinking;
    shrinking._energies.resize(5);
    for (auto& energy : shrinking._energies) {
        energy._color = 9;
    }
    ASSERT_TRUE(loadFromBytes(bytes, shrinking));
    EXPECT_EQ(stored._energies, shrinking._energies);

    // The other direction: a list of one element has to grow to three, with the energy 5.0 in the
    // last one.
    ContentDesc growing;
    growing._energies.resize(1);
    ASSERT_TRUE(loadFromBytes(bytes, growing));
    EXPECT_EQ(stored._energies, growing._energies);
}

TEST(RecordTests, unknownFieldsOfANewerGenomeAreSkipped)
{
    GeneDesc gene;
    gene._name = "gene";
    gene._nodes.resize(2);
    MutationRatesDesc rates;
    rates._addGeneMutation._geneProbability = 0.5f;
    // Scalar 42 and blobs 5 and 8 are keys that the genome record does not know. Blob 5 comes
    // before the known blobs 6 and 7, so the reader has to step over it and still find the ones
    // behind it.
    auto const bytes = ScopeWriter()
                           .scalar(0, uint64_t(77))
                           .scalar(1, std::string("newer"))
                           .scalar(42, 1.0f)
                           .data(5, std::vector<double>{1.0})
                           .data(6, std::vector<GeneDesc>{gene})
                           .data(7, rates)
                           .data(8, gene)
                           .bytes();
    GenomeDesc genome;
    ASSERT_TRUE(loadFromBytes(bytes, genome));
    EXPECT_EQ(77u, genome._id);
    EXPECT_EQ("newer", genome._name);
    EXPECT_EQ(std::vector<GeneDesc>{gene}, genome._genes);
    EXPECT_EQ(rates, genome._mutationRates);
    EXPECT_TRUE(genome._applyMetaMutations);
}

TEST(RecordTests, everyNodeAndCellShapeRoundTrips)
{
    auto const genome = createGenomeWithAllNodeShapes();
    EXPECT_EQ(genome, roundTrip(genome));
    for (auto const& object : createObjectsOfAllKinds()) {
        // Each object is stored on its own while its connections name neighbours that are not in
        // the bytes, so reading an object must not require them.
        EXPECT_EQ(object, roundTrip(object));
    }
}

// Turns the index of a valid cell type into one past the last alternative. VoidDesc has index 13,
// the highest, so 14 is the first invalid number; appending a cell type would make 14 valid and
// this test would need the next one.
TEST(RecordTests, unknownCellTypeIndexFailsTheRead)
{
    CellDesc cell;
    cell._cellType = VoidDesc();
    auto bytes = saveToBytes(cell);
    // The cell type blob comes first among the data blobs: length, endianness byte, then the index.
    auto const storedScope = readStoredScope(bytes);
    ASSERT_EQ(21, storedScope.dataKeys.front());
    auto const indexPosition = storedScope.blobsOffset + 8 + 1;
    // Confirms that this position holds the index before the byte is changed. Otherwise the load
    // could fail because of damage elsewhere and the test would still pass.
    ASSERT_EQ(13, bytes[indexPosition]);
    bytes[indexPosition] = 14;
    CellDesc loaded;
    EXPECT_FALSE(loadFromBytes(bytes, loaded));
}

// Every file of this program's writer holds these records once; without one the world would load as another.
TEST(RecordTests, simulationRecordLackingARecordItsWriterAlwaysStoresIsRefused)
{
    auto rich = createRichSimulation();
    // substr(1) drops the endianness byte that starts a saved archive, so that the rest can be
    // embedded as a blob in another archive.
    auto const parameters = saveToBytes(rich._parameters).substr(1);
    auto const content = saveToBytes(rich._content).substr(1);
    auto const emptyScope = ScopeWriter().bytes().substr(1);
    // A list starts with its element count as a 64-bit number, so eight zero bytes are a list that
    // is present but empty.
    auto const emptyList = std::string(sizeof(uint64_t), '\0');
    // Returns a new writer on each call, so that blobs appended for one case do not end up in the
    // next. It holds the five scalars from time step to world size.
    auto const fullRecord = [&] {
        ScopeWriter writer;
        writer.scalar(100, uint64_t(5)).scalar(101, std::chrono::milliseconds(7)).scalar(102, 2.0f).scalar(103, RealVector2D{3, 4});
        writer.scalar(104, IntVector2D{100, 80});
        return writer;
    };
    struct Case
    {
        std::string name;
        std::string bytes;
        std::string expectedReason;
    };
    // Blob 105 is the statistics, 106 the parameters and 107 the content. An empty scope is enough
    // for the statistics but not for the parameters, whose text must be present and not empty. In
    // the last case the content blobs 0 and 2 are empty lists and count as present, so that the
    // missing key 1 is what gets reported.
    std::vector<Case> const cases = {
        {"no world size",
         ScopeWriter().scalar(100, uint64_t(9)).rawData(105, emptyScope).rawData(106, parameters).rawData(107, content).bytes(),
         "The file holds no simulation."},
        {"no time step",
         ScopeWriter()
             .scalar(101, std::chrono::milliseconds(7))
             .scalar(102, 2.0f)
             .scalar(103, RealVector2D{3, 4})
             .scalar(104, IntVector2D{100, 80})
             .rawData(105, emptyScope)
             .rawData(106, parameters)
             .rawData(107, content)
             .bytes(),
         "The file holds no time step."},
        {"no statistics", fullRecord().rawData(106, parameters).rawData(107, content).bytes(), "The file holds no statistics history."},
        {"no parameters", fullRecord().rawData(105, emptyScope).rawData(107, content).bytes(), "The file holds no parameters."},
        {"no content", fullRecord().rawData(105, emptyScope).rawData(106, parameters).bytes(), "The file holds no world content."},
        {"parameters record without its text",
         fullRecord().rawData(105, emptyScope).rawData(106, emptyScope).rawData(107, content).bytes(),
         "The file holds no parameters."},
        {"empty parameters text",
         fullRecord().rawData(105, emptyScope).rawData(106, scalarOnlyScope({{0, ScalarValue(std::string())}}).substr(1)).rawData(107, content).bytes(),
         "The file holds no parameters."},
        {"content without its energy particles",
         fullRecord()
             .rawData(105, emptyScope)
             .rawData(106, parameters)
             .rawData(107, ScopeWriter().rawData(0, emptyList).rawData(2, emptyList).bytes().substr(1))
             .bytes(),
         "The file holds no energy particle list."},
    };
    for (auto const& [name, bytes, expectedReason] : cases) {
        auto simulation = createRichSimulation();
        EXPECT_FALSE(loadFromBytes(bytes, simulation)) << name;
        // Nothing clears the reason between the cases, so each load has to replace the one left by
        // the case before.
        EXPECT_EQ(expectedReason, cereal::getScopeReadFailureReason()) << name;
    }

    auto simulation = createRichSimulation();
    ASSERT_NE(StatisticsHistoryData(), simulation._statistics);
    ASSERT_TRUE(loadFromBytes(fullRecord().rawData(105, emptyScope).rawData(106, parameters).rawData(107, content).bytes(), simulation))
        << cereal::getScopeReadFailureReason();
    EXPECT_EQ((IntVector2D{100, 80}), simulation._worldSize);
    EXPECT_EQ(std::chrono::milliseconds(7), simulation._realTime);
    // An empty statistics scope replaces the history that the target held, checked above as
    // differing from the default, instead of leaving it in place.
    EXPECT_EQ(StatisticsHistoryData(), simulation._statistics);

    // A real time stored under another alternative would read as 0; it is refused naming the field.
    auto const otherRealTime = ScopeWriter()
                                   .scalar(100, uint64_t(5))
                                   .scalar(101, int64_t(7))
                                   .scalar(102, 2.0f)
                                   .scalar(103, RealVector2D{3, 4})
                                   .scalar(104, IntVector2D{100, 80})
                                   .rawData(105, emptyScope)
                                   .rawData(106, parameters)
                                   .rawData(107, content)
                                   .bytes();
    EXPECT_FALSE(loadFromBytes(otherRealTime, simulation));
    EXPECT_EQ("The file stores a value of another type (type number 9) in 'realTime'.", cereal::getScopeReadFailureReason());
    cereal::clearScopeReadFailure();
}

// The default would give another world, place or time than the saved one and pass for a successful load.
TEST(RecordTests, aWorldSizeStoredAsAnotherTypeIsRefused)
{
    // The scope holds nothing but the world size and so lacks the time step as well, yet the
    // reason must name the mistyped field instead of the missing one.
    auto expectRefusal = [](auto const& worldSize, std::string const& typeNumber) {
        auto simulation = createRichSimulation();
        EXPECT_FALSE(loadFromBytes(ScopeWriter().scalar(104, worldSize).bytes(), simulation));
        EXPECT_EQ("The file stores a value of another type (type number " + typeNumber + ") in 'worldSize'.", cereal::getScopeReadFailureReason());
        cereal::clearScopeReadFailure();
    };
    // The numbers identify the stored type: 12 is RealVector2D, 0 is int32_t and 4 is std::string.
    // Even a pair of real numbers is not converted to the integer pair that a world size needs.
    expectRefusal(RealVector2D{1, 2}, "12");
    expectRefusal(int32_t(500), "0");
    expectRefusal(std::string("500 x 500"), "4");
}

// A value of another type would read as the default: the object at (0, 0), a new id, a time of 0. It is
// refused naming the field; a field left out still takes its default (see above).
TEST(RecordTests, aFieldStoredAsAnotherTypeIsRefusedNamingTheField)
{
    struct StoredTypeCase
    {
        std::string name;
        std::function<bool()> load;
        std::string field;
        std::string typeNumber;
    };
    auto const objectWith = [](int32_t key, auto value) {
        // The inner lambda captures key and value by copy because it runs later in the loop over
        // the cases, when the parameters of the outer one are gone.
        return [key, value] {
            ObjectDesc object;
            return loadFromBytes(ScopeWriter().scalar(key, value).bytes(), object);
        };
    };
    std::vector<StoredTypeCase> const cases = {
        {"object position as integers", objectWith(SerializationKeys::Object::Pos.id, IntVector2D{3, 4}), "pos", "30"},
        {"object id as a string", objectWith(SerializationKeys::Object::Id.id, std::string("17")), "id", "4"},
        {"object colour as a position", objectWith(SerializationKeys::Object::Color.id, RealVector2D{1, 2}), "color", "12"},
        {"creature generation as a string",
         [] {
             CreatureDesc creature;
             return loadFromBytes(ScopeWriter().scalar(SerializationKeys::Creature::Generation.id, std::string("3")).bytes(), creature);
         },
         "generation",
         "4"},
        {"time step as a string",
         [] {
             SimulationDesc simulation;
             return loadFromBytes(ScopeWriter().scalar(100, std::string("7")).bytes(), simulation);
         },
         "timestep",
         "4"},
    };
    for (auto const& [name, load, field, typeNumber] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(load());
        EXPECT_EQ("The file stores a value of another type (type number " + typeNumber + ") in '" + field + "'.", cereal::getScopeReadFailureReason());
        cereal::clearScopeReadFailure();
    }
}

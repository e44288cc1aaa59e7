/*
 * Checks what loading JSON into an already filled record changes and what it leaves alone, with
 * and without patch mode. A generic helper loads each JSON text into a copy of a starting record,
 * applies the expected change to another copy and compares the two as a whole, so an unwanted side
 * effect on a field nobody named fails as well. Objects and genomes each have a table of such
 * cases. The remaining tests cover fresh ids, constructors of nodes and loads that fail midway.
 */
#include <functional>

#include <gtest/gtest.h>

#include "JsonTestDescriptions.h"
#include "JsonTestSupport.h"

namespace
{
    // One load and its outcome. The expected result is given as an edit of the starting record, so
    // a row states only the difference; an empty function means that the load must change nothing.
    template <typename Desc>
    struct LoadCase
    {
        char const* label;
        bool patch;
        char const* json;
        std::function<void(Desc&)> expectedChange;  // applied to the starting record
    };

    template <typename Desc>
    void expectLoadResults(Desc const& start, std::vector<LoadCase<Desc>> const& cases)
    {
        for (auto const& [label, patch, json, expectedChange] : cases) {
            // Both copies are taken anew in each round, so the cases do not build on each other
            // and their order does not matter.
            auto target = start;
            cereal::loadDescFromJson(parseJson(json), target, "", patch);
            auto expected = start;
            expectedChange(expected);
            // The loaded record is printed only on failure, with default values omitted to keep
            // the difference easy to spot.
            EXPECT_TRUE(target == expected) << label << ": " << boost::json::serialize(cereal::saveDescToJson(target, {.omitDefaults = true}, ""));
        }
    }

    // What a load without patch does to the scalars of an object given only "id": "1"; arrays and variants
    // that the JSON leaves out stay as they were.
    void resetScalarsOfObject(ObjectDesc& object)
    {
        // Both members must be saved before the next assignment overwrites the whole object.
        auto type = object._type;
        auto connections = object._connections;
        object = ObjectDesc(false);
        object._id = 1;
        object._type = type;
        object._connections = connections;
    }

    ObjectDesc createStartObject()
    {
        // Relies on the last of these objects being a cell. The cases further down also need it to
        // have a constructor, whose fields they change, and exactly two connections: the row with
        // three JSON elements expects only one new entry.
        auto object = createObjectsOfAllKinds().back();
        auto& cell = object.getCellRef();
        // A patch that sets the storage limit to 50 must leave the stored 20 in place, while
        // naming another cell type drops both values.
        cell._cellType = DepotDesc{._storageLimit = 30, ._storedUsableEnergy = 20};
        return object;
    }
}

TEST(JsonPatchTests, patchesOfObjectsChangeOnlyWhatTheyName)
{
    // Rows in patch mode differ in how far they reach. Naming the held kind edits it in place,
    // naming another replaces it by a default one, and null empties an optional. An array in the
    // JSON also fixes the length of the result, so {} stands for an element that stays as it is.
    auto start = createStartObject();
    expectLoadResults<ObjectDesc>(
        start,
        {
            {"empty patch", true, "{}", [](ObjectDesc&) {}},
            {"scalar",
             true,
             R"({"pos": [5, 6]})",
             [](ObjectDesc& o) {
                 o._pos = {5, 6};
             }},
            {"field of the held kind", true, R"({"type": {"cell": {"age": 7}}})", [](ObjectDesc& o) { o.getCellRef()._age = 7; }},
            {"other kind starts from defaults", true, R"({"type": {"solid": {}}})", [](ObjectDesc& o) { o._type = SolidDesc(); }},
            {"other kind with a field", true, R"({"type": {"fluid": {"glow": 2}}})", [](ObjectDesc& o) { o._type = FluidDesc{._glow = 2}; }},
            {"held cell type keeps its other fields",
             true,
             R"({"type": {"cell": {"cellType": {"depot": {"storageLimit": 50}}}}})",
             [](ObjectDesc& o) { std::get<DepotDesc>(o.getCellRef()._cellType)._storageLimit = 50; }},
            {"other cell type starts from defaults",
             true,
             R"({"type": {"cell": {"cellType": {"sensor": {"maxRange": 9}}}}})",
             [](ObjectDesc& o) { o.getCellRef()._cellType = SensorDesc{._maxRange = 9, ._lastMatch = std::nullopt}; }},
            {"optional scalar set to null", true, R"({"type": {"cell": {"frontAngle": null}}})", [](ObjectDesc& o) { o.getCellRef()._frontAngle.reset(); }},
            {"empty constructor object keeps the constructor", true, R"({"type": {"cell": {"constructor": {}}}})", [](ObjectDesc&) {}},
            {"constructor null removes it", true, R"({"type": {"cell": {"constructor": null}}})", [](ObjectDesc& o) { o.getCellRef()._constructor.reset(); }},
            {"constructor field",
             true,
             R"({"type": {"cell": {"constructor": {"numBranches": 5}}}})",
             [](ObjectDesc& o) { o.getCellRef()._constructor->_numBranches = 5; }},
            {"one neural-network array",
             true,
             R"({"type": {"cell": {"neuralNetwork": {"connectionWeights": [0, 0, 0, 0, 0, 1]}}}})",
             [](ObjectDesc& o) {
                 o.getCellRef()._neuralNetwork._connectionWeights = {0, 0, 0, 0, 0, 1};
             }},
            {"shorter connection array keeps the patched leading elements",
             true,
             R"({"connections": [{"distance": 3}]})",
             [](ObjectDesc& o) {
                 // The second connection is dropped because the JSON has one element. The first
                 // keeps its object id and takes only the new distance.
                 o._connections.resize(1);
                 o._connections[0]._distance = 3;
             }},
            {"longer connection array builds the new elements from defaults",
             true,
             R"({"connections": [{}, {}, {"objectId": "9"}]})",
             [](ObjectDesc& o) { o._connections.push_back(ConnectionDesc{._objectId = 9}); }},
            {"empty connection array", true, R"({"connections": []})", [](ObjectDesc& o) { o._connections.clear(); }},
            {"without patch an empty connection element has defaults",
             false,
             R"({"id": "1", "connections": [{"distance": 3}]})",
             [](ObjectDesc& o) {
                 resetScalarsOfObject(o);
                 // Here the same element text yields a connection built from defaults, so the
                 // former object id is gone, unlike in the patch row above.
                 o._connections = {ConnectionDesc{._distance = 3}};
             }},
            {"without patch the held kind starts from defaults",
             false,
             R"({"id": "1", "type": {"cell": {"age": 7}}})",
             [](ObjectDesc& o) {
                 resetScalarsOfObject(o);
                 // Starts from a new cell, since without patch even the kind already held loses
                 // its contents, including the depot.
                 CellDesc cell;
                 cell._age = 7;
                 o._type = cell;
             }},
        });
}

TEST(JsonPatchTests, loadingWithoutPatchBuildsFromDefaultsAndDrawsAFreshId)
{
    // Created before the other object, so that its id is a lower mark to compare with, as ids are
    // expected to rise.
    ObjectDesc previous;
    ObjectDesc object;
    cereal::loadDescFromJson(parseJson(R"({"type": {"fluid": {"glow": 2}}})"), object, "", false);
    EXPECT_TRUE(object._type == ObjectTypeDesc(FluidDesc{._energy = 100, ._glow = 2}));
    EXPECT_GT(object._id, previous._id);

    // Begins with a filled object to tell the two rules apart: the same load leaves the absent
    // type alone but resets the absent position.
    ObjectDesc withoutType = createStartObject();
    cereal::loadDescFromJson(parseJson(R"({"id": "5"})"), withoutType, "", false);
    EXPECT_TRUE(withoutType._type == createStartObject()._type) << "an absent variant keeps what it holds";
    EXPECT_EQ(withoutType._pos, RealVector2D()) << "an absent scalar takes its default";
}

TEST(JsonPatchTests, patchesOfGenomesChangeOnlyWhatTheyName)
{
    auto start = createGenomeOfAllCellTypes();
    // The rows depend on this shape of three genes with two nodes each. Their JSON fills up with
    // {} because a shorter list would cut off genes or nodes that are meant to stay.
    start._genes.resize(3);
    // The delay of 4 and the eight channels of 1 have to survive patches that name the mode or the
    // entry with an empty object. A second {} in the list of entries appends a default entry
    // behind the kept one.
    start._genes[1]._nodes[0]._cellType = MemoryGenomeDesc{
        ._mode = SignalDelayGenomeDesc{._delay = 4}, ._signalEntries = {SignalEntryGenomeDesc{._channels = {1, 1, 1, 1, 1, 1, 1, 1}}}};
    start._genes[2]._nodes[0]._cellType = MuscleGenomeDesc{._mode = AutoBendingGenomeDesc{._maxAngleDeviation = 0.1f, ._forwardBackwardRatio = 0.3f}};
    // The explicit reference type matters: with a deduced one the lambda would return a copy, and
    // the expected changes would be lost. std::get throws if the node does not hold a muscle.
    auto muscleMode = [](GenomeDesc& genome) -> MuscleModeGenomeDesc& { return std::get<MuscleGenomeDesc>(genome._genes[2]._nodes[0]._cellType)._mode; };
    auto memory = [](GenomeDesc& genome) -> MemoryGenomeDesc& { return std::get<MemoryGenomeDesc>(genome._genes[1]._nodes[0]._cellType); };
    expectLoadResults<GenomeDesc>(
        start,
        {
            {"name", true, R"({"name": "renamed"})", [](GenomeDesc& g) { g._name = "renamed"; }},
            {"one gene left, equal to the former first", true, R"({"genes": [{}]})", [](GenomeDesc& g) { g._genes.resize(1); }},
            {"empty genes", true, R"({"genes": []})", [](GenomeDesc& g) { g._genes.clear(); }},
            {"field deep inside the third gene",
             true,
             R"({"genes": [{}, {}, {"nodes": [{"cellType": {"muscle": {"mode": {"autoBending": {"maxAngleDeviation": 0.3}}}}}, {}]}]})",
             [&](GenomeDesc& g) { std::get<AutoBendingGenomeDesc>(muscleMode(g))._maxAngleDeviation = 0.3f; }},
            {"other muscle mode starts from defaults",
             true,
             R"({"genes": [{}, {}, {"nodes": [{"cellType": {"muscle": {"mode": {"manualBending": {"forwardBackwardRatio": 1}}}}}, {}]}]})",
             [&](GenomeDesc& g) { muscleMode(g) = ManualBendingGenomeDesc{._forwardBackwardRatio = 1}; }},
            {"held memory mode keeps its delay",
             true,
             R"({"genes": [{}, {"nodes": [{"cellType": {"memory": {"mode": {"signalDelay": {}}}}}, {}]}, {}]})",
             [](GenomeDesc&) {}},
            {"signal entry patched in place keeps its channels",
             true,
             R"({"genes": [{}, {"nodes": [{"cellType": {"memory": {"signalEntries": [{}, {}]}}}, {}]}, {}]})",
             [&](GenomeDesc& g) { memory(g)._signalEntries.push_back(SignalEntryGenomeDesc()); }},
            {"node constructor removed",
             true,
             R"({"genes": [{"nodes": [{"constructor": null}, {}]}, {}, {}]})",
             [](GenomeDesc& g) { g._genes[0]._nodes[0]._constructor.reset(); }},
            {"mutation description patched", true, R"({"mutationRates": {"cellTypeMutation": {}}})", [](GenomeDesc&) {}},
            {"mutation description without patch takes zeros",
             false,
             R"({"id": "1", "mutationRates": {"neuronMutation1": {"nodeProbability": 0.1}}})",
             [](GenomeDesc& g) {
                 // Without patch, scalars that the JSON leaves out fall back to their defaults,
                 // while the genes stay because the array is absent.
                 g._id = 1;
                 g._name.clear();
                 g._frontAngle = 0;
                 g._resistanceToInjection = false;
                 g._applyMetaMutations = true;
                 // Only the node probability is given, so the other three values of this mutation
                 // become 0. The mutations not named keep their values.
                 g._mutationRates._neuronMutation1 = {0.1f, 0, 0, 0};
             }},
        });
}

// The three loads act on the same node in turn, so their order matters: the first creates the
// constructor, the second empties its interval and the third shows the interval return.
TEST(JsonPatchTests, nodeConstructorOnlyTakesDefaultsWhenNoneIsThere)
{
    NodeDesc node;
    cereal::loadDescFromJson(parseJson(R"({"constructor": {}})"), node, "", false);
    EXPECT_TRUE(node._constructor == ConstructorGenomeDesc());
    EXPECT_EQ(node._constructor->_autoTriggerInterval, 100);

    // In patch mode an explicit null clears the optional, which differs from leaving the field
    // out.
    cereal::loadDescFromJson(parseJson(R"({"constructor": {"autoTriggerInterval": null}})"), node, "", true);
    EXPECT_EQ(node._constructor->_autoTriggerInterval, std::nullopt);
    cereal::loadDescFromJson(parseJson(R"({"constructor": {}})"), node, "", false);
    EXPECT_EQ(node._constructor->_autoTriggerInterval, 100) << "an absent optional scalar takes its default without patch";
}

// The first element is fine and the second has a faulty shape, so the load fails after part of the
// array was read. The old genes must survive completely, which means that the array may be
// replaced only once all its elements have loaded.
TEST(JsonPatchTests, failingArrayElementLeavesTheOldArray)
{
    auto genome = createGenomeOfAllCellTypes();
    auto before = genome._genes;
    // A message that is not empty shows that the load was refused; the comparison after it then
    // tells about a failed load and not a successful one.
    EXPECT_NE(getInvalidArgumentMessage([&] { cereal::loadDescFromJson(parseJson(R"({"genes": [{}, {"shape": "x"}]})"), genome, "", true); }), "");
    EXPECT_TRUE(genome._genes == before);
}

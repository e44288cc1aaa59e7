/*
 * Checks the exact error text that loading a description from faulty JSON produces, including the
 * path to the offending value. Small loaders, one per description type, each load a parsed value
 * into a new record with an empty starting path. A table pairs a loader and a JSON text with the
 * expected message, and a single loop runs all rows. Two further tests cover the long list of
 * mutation rates and the paths that arise when the caller passes a starting path or loads a bare
 * variant or array.
 */
#include <functional>

#include <gtest/gtest.h>

#include "JsonTestDescriptions.h"
#include "JsonTestSupport.h"

namespace
{
    using Loader = std::function<void(boost::json::value const&)>;

    // Hides the description type behind one common function type, so that rows for different
    // records fit in the same table.
    template <typename Desc>
    Loader loaderOf(bool patch = false)
    {
        return [patch](boost::json::value const& value) {
            // A new record on each call keeps rows independent: nothing that an earlier load wrote
            // before failing can influence a later one.
            Desc desc;
            // The path starts empty, so messages begin with the name of the outermost field, as in
            // 'color', or carry no path at all if the top-level value itself is wrong.
            cereal::loadDescFromJson(value, desc, "", patch);
        };
    }

    Loader const ObjectLoader = loaderOf<ObjectDesc>();
    Loader const CreatureLoader = loaderOf<CreatureDesc>();
    Loader const GenomeLoader = loaderOf<GenomeDesc>();
    Loader const NodeLoader = loaderOf<NodeDesc>();
    Loader const EnergyLoader = loaderOf<EnergyDesc>();

    // A genome with three genes, whose first node is given by the JSON.
    std::string inThirdGene(std::string const& nodeJson)
    {
        // The two empty genes in front push the given node to genes[2].nodes[0], which shows that
        // indices in a path count from zero and that each array level adds its own.
        return R"({"genes": [{}, {}, {"nodes": [)" + nodeJson + "]}]}";
    }

    // Wraps the JSON of a cell in the object that holds it, so expected paths of these rows start
    // with 'type.cell'.
    std::string inCell(std::string const& cellJson)
    {
        return R"({"type": {"cell": )" + cellJson + "}}";
    }

    // One row of the table. The message is compared as a whole, so a change of wording, path or
    // list order in the loader has to be repeated here.
    struct FaultCase
    {
        char const* label;
        // Held by reference, so the rows share the loaders defined above and do not copy a
        // std::function each.
        Loader const& loader;
        std::string json;
        std::string message;
    };

    // An integer that its type cannot hold is refused naming the field's declared bound.
    std::string const ColorRange = "must be an integer between 0 and 9";
    // The rule covers both form and size: "12a" breaks it as well as 18446744073709551616, which
    // is 2^64 and thus one more than 64 bits can hold. Signs and surrounding blanks are refused
    // too, although common number parsers accept them.
    std::string const IdMessage = "must be an integer given as a string of decimal digits";
    // Names of alternatives are listed in a fixed order that is not alphabetical, unlike the names
    // of allowed fields, which the expected messages give sorted. A new alternative must be
    // inserted here at the place where the loader reports it.
    std::string const ObjectKinds = "solid, fluid, freeCell, cell";
    std::string const CellTypes =
        "base, depot, sensor, generator, attacker, injector, muscle, defender, reconnector, detonator, digestor, memory, communicator, void";
}

// The rows run from plain values over ids, points, variants and fixed-length arrays to unknown
// fields. Several show that a field's own bound is reported and not that of its type: 256 for a
// cell's event names the range 0 to 3, although the label speaks of a uint8. Other rows show that
// alternative names are case-sensitive, so "Solid" is unknown where "solid" is allowed, and that a
// variant needs exactly one member, so neither {} nor two valid members will do.
TEST(JsonInputErrorTests, faultyInputNamesThePathAndTheRule)
{
    // Many numbers are picked so that a narrowing before the check would hide the fault. Cut to 8
    // bits, 256 becomes 0, which is a valid event and a valid activation code; cut to 16 bits,
    // 65536 becomes 0 as well. 2147483648 is one above the largest int32, and 1e15 fits into 64
    // bits but not into 32. The last row puts the unknown member first in the text and still
    // expects the complaint about the color, so known fields are read before unknown members are
    // reported.
    FaultCase const cases[] = {
        {"boolean given as integer", ObjectLoader, R"({"isStatic": 1})", "'isStatic': must be a boolean"},
        {"int32 with fraction", ObjectLoader, R"({"color": 7.5})", "'color': " + ColorRange},
        {"int32 given as string", ObjectLoader, R"({"color": "7"})", "'color': " + ColorRange},
        {"int32 given as boolean", ObjectLoader, R"({"color": true})", "'color': " + ColorRange},
        {"int32 of 1e15", ObjectLoader, R"({"color": 1e15})", "'color': " + ColorRange},
        {"int32 of 1e30", ObjectLoader, R"({"color": 1e30})", "'color': " + ColorRange},
        {"int32 above range", ObjectLoader, R"({"color": 2147483648})", "'color': " + ColorRange},
        {"int32 as huge unsigned", ObjectLoader, R"({"color": 18446744073709551615})", "'color': " + ColorRange},
        {"uint8 above range", ObjectLoader, inCell(R"({"event": 256})"), "'type.cell.event': must be an integer between 0 and 3"},
        {"uint8 below range", ObjectLoader, inCell(R"({"highlightIntensity": -1})"), "'type.cell.highlightIntensity': must be an integer between 0 and 255"},
        {"uint16 above range",
         NodeLoader,
         R"({"cellType": {"memory": {"channelBitMask": 65536}}})",
         "'cellType.memory.channelBitMask': must be an integer between 0 and 65535"},
        {"uint16 with fraction",
         ObjectLoader,
         inCell(R"({"cellType": {"sensor": {"lastMatch": {"creatureIdPart": 1.5}}}})"),
         "'type.cell.cellType.sensor.lastMatch.creatureIdPart': must be an integer between 0 and 65535"},
        {"uint32 below range", CreatureLoader, R"({"nextConstructionId": -1})", "'nextConstructionId': must be an integer between 0 and 4294967295"},
        {"number given as string", ObjectLoader, R"({"stiffness": "1"})", "'stiffness': must be a number"},
        {"string given as number", GenomeLoader, R"({"name": 5})", "'name': must be a string"},
        {"id with a letter", ObjectLoader, R"({"id": "12a"})", "'id': " + IdMessage},
        {"empty id", ObjectLoader, R"({"id": ""})", "'id': " + IdMessage},
        {"id with minus sign", ObjectLoader, R"({"id": "-1"})", "'id': " + IdMessage},
        {"id with plus sign", ObjectLoader, R"({"id": "+1"})", "'id': " + IdMessage},
        {"id with leading blank", ObjectLoader, R"({"id": " 1"})", "'id': " + IdMessage},
        {"id with trailing blank", ObjectLoader, R"({"id": "1 "})", "'id': " + IdMessage},
        {"id beyond 64 bits", ObjectLoader, R"({"id": "18446744073709551616"})", "'id': " + IdMessage},
        {"id as negative integer", ObjectLoader, R"({"id": -1})", "'id': " + IdMessage},
        {"id as floating number", ObjectLoader, R"({"id": 1.0})", "'id': " + IdMessage},
        {"id as null", ObjectLoader, R"({"id": null})", "'id': " + IdMessage},
        {"optional id as negative integer",
         ObjectLoader,
         inCell(R"({"constructor": {"lastConstructedCellId": -1}})"),
         "'type.cell.constructor.lastConstructedCellId': " + IdMessage},
        {"point with one number", ObjectLoader, R"({"pos": [1]})", "'pos': must be an array [x, y]"},
        {"point with three numbers", ObjectLoader, R"({"pos": [1, 2, 3]})", "'pos': must be an array [x, y]"},
        {"point given as object", EnergyLoader, R"({"vel": {"x": 1}})", "'vel': must be an array [x, y]"},
        {"point coordinate not a number", ObjectLoader, R"({"pos": [1, "a"]})", "'pos[1]': must be a number"},
        {"unknown alternative", ObjectLoader, R"({"type": {"Solid": {}}})", "'type.Solid': unknown alternative, allowed are: " + ObjectKinds},
        {"variant with two members",
         ObjectLoader,
         R"({"type": {"solid": {}, "fluid": {}}})",
         "'type': must be an object with exactly one of the fields " + ObjectKinds},
        {"variant without member", ObjectLoader, R"({"type": {}})", "'type': must be an object with exactly one of the fields " + ObjectKinds},
        {"variant given as array", ObjectLoader, R"({"type": []})", "'type': must be an object with exactly one of the fields " + ObjectKinds},
        {"cell type of two members",
         ObjectLoader,
         inCell(R"({"cellType": {"base": {}, "void": {}}})"),
         "'type.cell.cellType': must be an object with exactly one of the fields " + CellTypes},
        {"cell type in wrong case", NodeLoader, R"({"cellType": {"Sensor": {}}})", "'cellType.Sensor': unknown alternative, allowed are: " + CellTypes},
        {"mode in wrong case",
         NodeLoader,
         R"({"cellType": {"muscle": {"mode": {"AutoBending": {}}}}})",
         "'cellType.muscle.mode.AutoBending': unknown alternative, allowed are: autoBending, manualBending, angleBending, autoCrawling, manualCrawling, "
         "directMovement"},
        {"mode given as null",
         ObjectLoader,
         inCell(R"({"cellType": {"sensor": {"mode": null}}})"),
         "'type.cell.cellType.sensor.mode': must be an object with exactly one of the fields detectEnergy, detectSolid, detectFreeCell, detectCreature"},
        {"alternative given as null", ObjectLoader, R"({"type": {"solid": null}})", "'type.solid': must be an object"},
        {"fixed-length array too short",
         ObjectLoader,
         inCell(R"({"neuralNetwork": {"weights": [1, 2]}})"),
         "'type.cell.neuralNetwork.weights': must have exactly 192 entries"},
        {"fixed-length array too long",
         ObjectLoader,
         inCell(R"({"neuralActivity": {"memory": [0, 0, 0, 0, 0]}})"),
         "'type.cell.neuralActivity.memory': must have exactly 4 entries"},
        {"signal channels too short",
         NodeLoader,
         R"({"cellType": {"memory": {"signalEntries": [{}, {"channels": [0, 0, 0, 0, 0, 0, 0]}]}}})",
         "'cellType.memory.signalEntries[1].channels': must have exactly 8 entries"},
        {"signal channel not a number",
         NodeLoader,
         R"({"cellType": {"memory": {"signalEntries": [{"channels": [0, 0, 0, "x", 0, 0, 0, 0]}]}}})",
         "'cellType.memory.signalEntries[0].channels[3]': must be a number"},
        {"activation code above range",
         NodeLoader,
         R"({"neuralNetwork": {"activationFunctions": [2, 2, 2, 256, 2, 2, 2, 2, 2, 2, 2, 2]}})",
         "'neuralNetwork.activationFunctions[3]': must be an integer between 0 and 5"},
        {"weights not an array", NodeLoader, R"({"neuralNetwork": {"weights": 1}})", "'neuralNetwork.weights': must be an array"},
        {"element of nested arrays",
         GenomeLoader,
         inThirdGene(R"({"cellType": {"sensor": {"maxRange": "far"}}})"),
         "'genes[2].nodes[0].cellType.sensor.maxRange': must be an integer between 0 and 65535"},
        {"connection element", ObjectLoader, R"({"connections": [{}, {}, {"distance": "x"}]})", "'connections[2].distance': must be a number"},
        {"genes not an array", GenomeLoader, R"({"genes": {}})", "'genes': must be an array"},
        {"gene not an object", GenomeLoader, R"({"genes": [5]})", "'genes[0]': must be an object"},
        {"top-level array", ObjectLoader, "[]", "must be an object"},
        {"unknown top-level field",
         ObjectLoader,
         R"({"foo": 1})",
         "'foo': unknown field, allowed are: color, connections, id, isStatic, pos, sticky, stiffness, type, vel"},
        {"unknown field of a solid", ObjectLoader, R"({"type": {"solid": {"age": 1}}})", "'type.solid.age': unknown field, allowed are: energy"},
        {"member of a record without fields",
         ObjectLoader,
         inCell(R"({"cellType": {"void": {"x": 1}}})"),
         "'type.cell.cellType.void.x': unknown field, no fields are allowed here"},
        {"world-only field in a genome node",
         NodeLoader,
         R"({"cellType": {"depot": {"storedUsableEnergy": 5}}})",
         "'cellType.depot.storedUsableEnergy': unknown field, allowed are: storageLimit"},
        {"cell constructor field in a node",
         NodeLoader,
         R"({"constructor": {"reservedEnergy": 1}})",
         "'constructor.reservedEnergy': unknown field, allowed are: autoTriggerInterval, constructionAngle, geneIndex, numBranches, numConcatenations, "
         "provideEnergy, separation"},
        {"world muscle field in a genome mode",
         NodeLoader,
         R"({"cellType": {"muscle": {"mode": {"autoBending": {"initialAngle": 1}}}}})",
         "'cellType.muscle.mode.autoBending.initialAngle': unknown field, allowed are: forwardBackwardRatio, maxAngleDeviation"},
        {"mutation field of another description",
         GenomeLoader,
         R"({"mutationRates": {"addNodeMutation": {"geneProbability": 0.1}}})",
         "'mutationRates.addNodeMutation.geneProbability': unknown field, allowed are: nodeProbability"},
        {"mutation probability as string",
         GenomeLoader,
         R"({"mutationRates": {"voidMutation": {"nodeProbability": "0.1"}}})",
         "'mutationRates.voidMutation.nodeProbability': must be a number"},
        {"bad value reported before an extra member", ObjectLoader, R"({"extra": 1, "color": "red"})", "'color': " + ColorRange},
    };
    // The label serves only to identify the row in the output. EXPECT_EQ does not stop the loop,
    // so one run shows every row that deviates.
    for (auto const& [label, loader, json, message] : cases) {
        // Parsing happens outside the checked call, so a mistake in the JSON text of a row cannot
        // be taken for a message of the loader.
        auto value = parseJson(json);
        EXPECT_EQ(getInvalidArgumentMessage([&] { loader(value); }), message) << label;
    }
}

// The name asked for is one past neuronMutation2, the last of its series. The expected text spells
// out the complete sorted list, so adding, renaming or removing a mutation rate means editing it
// here, at its alphabetical place.
TEST(JsonInputErrorTests, unknownMemberOfMutationRatesListsAllMembers)
{
    // The inner object is empty, so the unknown name is the only thing there is to complain about.
    auto message = getInvalidArgumentMessage([] { GenomeLoader(parseJson(R"({"mutationRates": {"neuronMutation3": {}}})")); });
    EXPECT_EQ(
        message,
        "'mutationRates.neuronMutation3': unknown field, allowed are: addGeneMutation, addNodeMutation, cellTypeModeMutation, "
        "cellTypeMutation, cellTypePropertiesMutation1, cellTypePropertiesMutation2, compactGeneMutation, connectionMutation1, "
        "connectionMutation2, constructorMutation1, constructorMutation2, copyNodeSectionMutation, customizationMutation, "
        "deleteGeneMutation, deleteNodeMutation, duplicateGeneMutation, extendGeneMutation, geometryMutation1, geometryMutation2, "
        "moveNodeSectionMutation, neuronMutation1, neuronMutation2, rollOutGeneMutation, swapGeneMutation, trimGeneMutation, "
        "voidMutation");
}

// Covers callers that load a part of a larger document and pass on where it sits. The loader must
// extend the given path and not start a new one.
TEST(JsonInputErrorTests, errorsBelowACallersPathCarryThatPath)
{
    CellTypeDesc cellType;
    // The variant is loaded directly, without the object around it. The given path ends in
    // cellType, and the loader appends .detonator and .countdown. The value false is not read as
    // 0, although 0 would be in range; the upper end 2147483647 is the largest int32.
    EXPECT_EQ(
        getInvalidArgumentMessage(
            [&] { cereal::loadDescFromJson(parseJson(R"({"detonator": {"countdown": false}})"), cellType, "objects[4].type.cell.cellType", false); }),
        "'objects[4].type.cell.cellType.detonator.countdown': must be an integer between 0 and 2147483647");
    std::vector<NodeDesc> nodes;
    // With an empty path and a fault in the outermost value there is nothing to name, so the
    // message is the bare rule without quotes or colon.
    EXPECT_EQ(getInvalidArgumentMessage([&] { cereal::loadDescFromJson(parseJson("{}"), nodes, "", false); }), "must be an array");
}

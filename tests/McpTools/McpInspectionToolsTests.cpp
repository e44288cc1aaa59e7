/*
 * Checks the tools find_objects, inspect_objects, change_object and get_json_format against a
 * small simulation with known contents. SetUp writes one scene into the simulation and remembers
 * the ids; the tests then call a tool with JSON and compare its reply with what the simulation
 * facade and the serializer give for the same id. Refusals are checked together with the state
 * staying as it was. The later tests walk the declared bounds of the fields, derive probe numbers
 * from them, and require that a number is refused, written as given, or listed as corrected with
 * the value that is then held.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Data/Description/Fields/FieldBoundsWalk.h"
#include "Data/Description/ValueBoundsCheck.h"
#include "McpWorldEditingTestSupport.h"
#include "Persister/Interface/SerializerService.h"

namespace
{
    // Numbers read back from a tool's text may change their JSON kind (54.0 becomes 54); their text does not.
    std::string compact(boost::json::value const& value)
    {
        return McpArguments::toCompactJson(value);
    }

    // Takes the document by value, so the erase works on a copy and the caller's document keeps
    // its id.
    boost::json::object withoutId(boost::json::object document)
    {
        document.erase("id");
        return document;
    }

    // The returned description already carries an id. SetUp relies on this when it notes the ids
    // before the content is written to the simulation.
    ObjectDesc createObject(ObjectTypeDesc const& type, RealVector2D const& position)
    {
        ObjectDesc result;
        result._type = type;
        result._pos = position;
        return result;
    }
}

// Around (50, 40): a solid at the centre, a free cell 2 to the right, an energy particle 3 below, two
// connected cells of a creature 4 and 4.8 to the right, a solid in a corner of the search square beyond the
// radius and a spawning point far away.
class McpInspectionToolsTests : public McpWorldEditingTest
{
protected:
    // The base class has to be set up first, because the last line here writes through its
    // _simulationFacade. The numbers chosen here (positions, energies, one gene with two nodes)
    // come back literally in the expected texts of the tests, so a change here has to be followed
    // there.
    void SetUp() override
    {
        McpWorldEditingTest::SetUp();
        ContentDesc content;
        auto solid = createObject(SolidDesc(), {50, 40});
        auto freeCell = createObject(FreeCellDesc(), {52, 40});
        // 4.5 away on both axes, so the distance from (50, 40) is about 6.36. That puts it inside
        // a search square which also has to take in the cell at 4.8, but outside the circle.
        auto cornerSolid = createObject(SolidDesc(), {54.5f, 44.5f});
        _solidId = solid._id;
        _freeCellId = freeCell._id;
        _cornerSolidId = cornerSolid._id;
        content._objects = {solid, freeCell, cornerSolid};

        GenomeDesc genome;
        genome._genes.emplace_back(GeneDesc());
        // One gene with two nodes: the refusals of gene index 500 quote \"has 1 gene\", and the
        // inspection test counts the two nodes.
        genome._genes[0]._nodes = {NodeDesc(), NodeDesc()};
        _genomeId = genome._id;
        CreatureDesc creature;
        creature._genomeId = genome._id;
        creature._numCells = 2;
        _creatureId = creature._id;
        std::vector<ObjectDesc> cells;
        // Both cells carry the same creature id, so a change to the creature made through one of
        // them is visible through the other.
        for (auto x : {54.0f, 54.8f}) {
            CellDesc cell;
            cell._creatureId = creature._id;
            cell._usableEnergy = 80;
            cells.emplace_back(createObject(cell, {x, 40}));
        }
        // The ids must be stored before the connection is added, since addConnection is called
        // with them. The connection accounts for the \"connections\":1 expected of the first cell.
        _cellIds = {cells[0]._id, cells[1]._id};
        content.addCreature(cells, creature, genome);
        content.addConnection(_cellIds[0], _cellIds[1]);

        EnergyDesc energy;
        energy._pos = {50, 43};
        energy._energy = 25;
        _energyId = energy._id;
        content._energies.emplace_back(energy);

        SpawningPointDesc spawningPoint;
        spawningPoint._pos = {10, 10};
        _spawningPointId = spawningPoint._id;
        content._spawningPoints.emplace_back(spawningPoint);

        // Hands over the whole scene at once, after all links between cells, creature and genome
        // are in place.
        _simulationFacade->setSimulationData(content);
    }

    // Reads the object afresh from the simulation, so a test sees what was really written and not
    // what the reply claims. The creature is filled in only for a cell and the genome stays empty,
    // so callers may dereference _creature only for an id that belongs to a cell.
    ObjectEntityDesc readObject(uint64_t id) const
    {
        auto content = _simulationFacade->getInspectedSimulationData({id});
        auto const& object = content.getObjectRef(id);
        ObjectEntityDesc result{._object = object, ._creature = {}, ._genome = {}};
        if (object.getObjectType() == ObjectType_Cell) {
            result._creature = content.getCreatureRef(object.getCellRef()._creatureId);
        }
        return result;
    }

    // Ids travel as strings of decimal digits, the form the tool demands; a JSON number would not
    // be the same argument. The two flags are sent even when false, so the tool's own defaults for
    // them are not exercised here.
    boost::json::object inspect(std::vector<uint64_t> const& ids, bool includeGenomes = false, bool complete = false)
    {
        boost::json::array idTexts;
        for (auto id : ids) {
            idTexts.emplace_back(std::to_string(id));
        }
        return callJson("inspect_objects", {{"ids", idTexts}, {"include_genomes", includeGenomes}, {"complete", complete}});
    }

    // These ids are 0 until SetUp has run and stay fixed afterwards, even where a test changes the
    // entity behind them.
    uint64_t _solidId = 0;
    uint64_t _freeCellId = 0;
    uint64_t _cornerSolidId = 0;
    uint64_t _genomeId = 0;
    uint64_t _creatureId = 0;
    std::vector<uint64_t> _cellIds;
    uint64_t _energyId = 0;
    uint64_t _spawningPointId = 0;
};

TEST_F(McpInspectionToolsTests, findingListsTheNearestEntitiesAndSelectsTheSquare)
{
    // No radius is given, so the default applies. It has to lie between 4.8, where the farther
    // cell is found, and about 6.36, where the corner solid would be found too.
    auto found = callJson("find_objects", {{"x", 50}, {"y", 40}});
    EXPECT_EQ(5, found.at("found").as_int64());
    auto const& results = found.at("results").as_array();
    ASSERT_EQ(5u, results.size());
    std::vector<std::string> ids;
    for (auto const& result : results) {
        ids.emplace_back(result.at("id").as_string());
    }
    // Nearest first, with objects and energy particles mixed in one list: the distances are 0, 2,
    // 3, 4 and 4.8. The spawning point is not among the results.
    EXPECT_EQ(
        (std::vector<std::string>{
            std::to_string(_solidId), std::to_string(_freeCellId), std::to_string(_energyId), std::to_string(_cellIds[0]), std::to_string(_cellIds[1])}),
        ids);

    // The text is compared as a whole, so the order of the members and the form of the numbers
    // (50, not 50.0) are fixed along with the values.
    EXPECT_EQ(
        "{\"id\":\"" + std::to_string(_solidId) + R"(","position":[50,40],"distance":0,"kind":"solid","color":0,"connections":0,"energy":100})",
        McpArguments::toCompactJson(results[0]));
    EXPECT_EQ(
        "{\"id\":\"" + std::to_string(_freeCellId) + R"(","position":[52,40],"distance":2,"kind":"freeCell","color":0,"connections":0,"energy":100})",
        McpArguments::toCompactJson(results[1]));
    // An energy particle is described without 'connections', which an object has even when the
    // count is 0.
    EXPECT_EQ(
        "{\"id\":\"" + std::to_string(_energyId) + R"(","position":[50,43],"distance":3,"kind":"energyParticle","energy":25,"color":0})",
        McpArguments::toCompactJson(results[2]));
    // A cell additionally names its cell type and its creature, the latter as a string id.
    EXPECT_EQ(
        "{\"id\":\"" + std::to_string(_cellIds[0])
            + R"(","position":[54,40],"distance":4,"kind":"cell","color":0,"connections":1,"energy":80,"cell_type":"base","creature_id":")"
            + std::to_string(_creatureId) + "\"}",
        McpArguments::toCompactJson(results[3]));

    // The corner solid lies in the square but beyond the radius: selected, not reported.
    EXPECT_EQ(5u, selection().numObjects);

    // 'max_results' shortens the list but not the count: 'found' stays 5 while only the two
    // nearest are returned.
    auto nearest = callJson("find_objects", {{"x", 50}, {"y", 40}, {"max_results", 2}});
    EXPECT_EQ(5, nearest.at("found").as_int64());
    ASSERT_EQ(2u, nearest.at("results").as_array().size());
    EXPECT_EQ(std::to_string(_freeCellId), nearest.at("results").at(1).at("id").as_string());

    // A search that finds nothing still replaces the selection: the five objects selected before
    // are gone afterwards.
    EXPECT_EQ(R"({"found":0,"results":[]})", callText("find_objects", {{"x", 80}, {"y", 70}, {"radius", 1}}));
    EXPECT_EQ(0u, selection().numObjects);
}

TEST_F(McpInspectionToolsTests, anObjectsConnectionsAreItsOwnAlsoToObjectsBeyondTheRadius)
{
    // A row of three around (20, 20), so the middle object sits at the centre and has a neighbour
    // on either side.
    callText("create_rectangle", {{"horizontal_objects", 3}, {"vertical_objects", 1}, {"center_x", 20}, {"center_y", 20}});
    // With radius 0.5 only the middle object is found, with radius 3 the whole row. The middle one
    // must report 2 connections in both cases, which would fail if connections were counted among
    // the found objects only.
    for (auto const& [radius, found] : std::vector<std::pair<double, int64_t>>{{0.5, 1}, {3, 3}}) {
        auto const answer = callJson("find_objects", {{"x", 20}, {"y", 20}, {"radius", radius}});
        EXPECT_EQ(found, answer.at("found").as_int64()) << radius;
        EXPECT_EQ(2, answer.at("results").at(0).at("connections").as_int64()) << "the middle of the row, radius " << radius;
    }
}

TEST_F(McpInspectionToolsTests, inspectingAnswersEachIdOnceWithCreaturesAndGenomes)
{
    // An id far above that of the spawning point, used as one that belongs to nothing.
    auto unknownId = _spawningPointId + 1000000;
    // The first cell is given twice but only two objects are expected, so the repeated id must not
    // produce a second entry. Objects, a particle, a spawning point and an unknown id are mixed to
    // show that each kind ends up in its own list.
    auto answer = inspect({_cellIds[0], _cellIds[1], _cellIds[0], unknownId, _energyId, _spawningPointId}, true);

    auto const& objects = answer.at("objects").as_array();
    ASSERT_EQ(2u, objects.size());
    auto const& serializer = SerializerService::get();
    auto cell = readObject(_cellIds[0]);
    // With true as second argument the serializer gives the same form as the tool without
    // 'complete'. Elsewhere in the tests false is passed where a document with the full set of
    // fields is needed.
    EXPECT_EQ(compact(serializer.serializeObjectToJson(cell._object, true)), compact(objects[0].at("object")));
    EXPECT_EQ(compact(serializer.serializeCreatureToJson(*cell._creature, true)), compact(objects[0].at("creature")));

    // Both cells belong to one creature and thus to one genome, which is listed once under its id
    // instead of once per cell.
    auto const& genomes = answer.at("genomes_by_id").as_object();
    ASSERT_EQ(1u, genomes.size());
    auto inspectedGenome = _simulationFacade->getInspectedSimulationData({_cellIds[0]})._genomes.at(0);
    EXPECT_EQ(compact(serializer.serializeGenomeToJson(inspectedGenome, true)), compact(genomes.at(std::to_string(inspectedGenome._id))));
    EXPECT_EQ(2u, genomes.at(std::to_string(inspectedGenome._id)).at("genes").at(0).at("nodes").as_array().size());

    ASSERT_EQ(1u, answer.at("energy_particles").as_array().size());
    EXPECT_EQ(std::to_string(_energyId), answer.at("energy_particles").at(0).at("id").as_string());
    EXPECT_EQ(
        "{\"id\":\"" + std::to_string(_spawningPointId)
            + R"(","position":[10,10],"velocity":[0,0],"mode":"Fixed","separation":true,"interval":2000,"num_concatenations":1,"auto_trigger_interval":50,"num_genomes":0})",
        McpArguments::toCompactJson(answer.at("spawning_points").at(0)));
    EXPECT_EQ(boost::json::array({std::to_string(unknownId)}), answer.at("not_found_ids").as_array());

    // When genomes are asked for, 'genomes_by_id' is there even if it is empty. The lists of
    // unknown ids and spawning points, by contrast, are left out when they have nothing to show.
    auto particleOnly = inspect({_energyId}, true);
    EXPECT_EQ(boost::json::object(), particleOnly.at("genomes_by_id").as_object());
    EXPECT_FALSE(particleOnly.contains("not_found_ids"));
    EXPECT_FALSE(particleOnly.contains("spawning_points"));
    // Without the request for genomes the key is missing altogether.
    EXPECT_FALSE(inspect({_solidId}).contains("genomes_by_id"));

    auto brief = inspect({_solidId, _energyId, _spawningPointId});
    auto complete = inspect({_solidId, _energyId, _spawningPointId}, false, true);
    // Only the number of members is compared, so new fields in the full form do not break the
    // test. A spawning point has one form, the same with and without 'complete'.
    EXPECT_GT(complete.at("objects").at(0).at("object").as_object().size(), brief.at("objects").at(0).at("object").as_object().size());
    EXPECT_GT(complete.at("energy_particles").at(0).as_object().size(), brief.at("energy_particles").at(0).as_object().size());
    EXPECT_EQ(brief.at("spawning_points"), complete.at("spawning_points"));

    // Twenty is the largest number of ids accepted (21 are refused in
    // badArgumentsAndUnknownIdsChangeNothing). All twenty are the same id, so a single object
    // comes back.
    std::vector<uint64_t> twentyIds(20, _solidId);
    EXPECT_EQ(1u, inspect(twentyIds).at("objects").as_array().size());
}

TEST_F(McpInspectionToolsTests, changingWritesTheGivenFieldsAndCorrectsObjects)
{
    // Only the two named fields are given; the rest of the object has to come through unchanged.
    // The reply is compared with a fresh read, so it must describe the state after the write.
    auto answer = callJson("change_object", {{"id", std::to_string(_solidId)}, {"object", {{"color", 2}, {"stiffness", 0.5}}}});
    auto solid = readObject(_solidId)._object;
    EXPECT_EQ(2, solid._color);
    EXPECT_FLOAT_EQ(0.5f, solid._stiffness);
    EXPECT_EQ(compact(SerializerService::get().serializeObjectToJson(solid, true)), compact(answer.at("object")));
    EXPECT_FALSE(answer.contains("creature"));
    // The one change made so far is counted as exactly one selection change. The check has to
    // stand before the further calls below.
    EXPECT_EQ(_context.selectionChanges, 1);

    // A colour beyond the last one lies outside the bound of its field: refused, as it would be in a file.
    EXPECT_EQ("'color' must be between 0 and 9.", callError("change_object", {{"id", std::to_string(_solidId)}, {"object", {{"color", 12}}}}));
    // The refused call must leave the colour of the earlier change in place.
    EXPECT_EQ(2, readObject(_solidId)._object._color);

    // A value within its bound that the validation corrects is written corrected, and the reply says so.
    answer = callJson(
        "change_object",
        R"({"id":")" + std::to_string(_cellIds[0]) + R"(","object":{"type":{"cell":{"neuralNetwork":{"biases":[5,0,0,0,0,0,0,0,0,0,0,0]}}}}})");
    // The bias 5 is held as 2, and the reply has to contain 'corrected' because the value differs
    // from the one given.
    EXPECT_EQ(2.0f, readObject(_cellIds[0])._object.getCellRef()._neuralNetwork._biases[0]);
    EXPECT_TRUE(answer.contains("corrected"));
    // A sound change right afterwards must not carry 'corrected': the mark belongs to a single
    // call and does not linger.
    answer = callJson("change_object", {{"id", std::to_string(_solidId)}, {"object", {{"color", 3}}}});
    EXPECT_FALSE(answer.contains("corrected"));

    // Object and creature are changed in one call. The creature is shared, so the generation 5
    // also shows through the first cell, whereas the colour 4 stays with the second cell and the
    // first keeps colour 0.
    answer = callJson("change_object", {{"id", std::to_string(_cellIds[1])}, {"creature", {{"generation", 5}}}, {"object", {{"color", 4}}}});
    auto cell = readObject(_cellIds[1]);
    EXPECT_EQ(5, cell._creature->_generation);
    EXPECT_EQ(4, cell._object._color);
    EXPECT_EQ(5, answer.at("creature").at("generation").as_int64());
    EXPECT_EQ(5, readObject(_cellIds[0])._creature->_generation);
    EXPECT_EQ(0, readObject(_cellIds[0])._object._color);

    // A particle is changed through the same 'object' argument as an object, but the reply puts it
    // under 'energy_particle'.
    answer = callJson("change_object", {{"id", std::to_string(_energyId)}, {"object", {{"energy", 40}, {"color", 3}}}});
    auto energy = _simulationFacade->getInspectedSimulationData({_energyId})._energies.at(0);
    EXPECT_FLOAT_EQ(40.0f, energy._energy);
    EXPECT_EQ(compact(SerializerService::get().serializeEnergyToJson(energy, true)), compact(answer.at("energy_particle")));
}

TEST_F(McpInspectionToolsTests, badArgumentsAndUnknownIdsChangeNothing)
{
    auto solid = std::to_string(_solidId);
    auto cell = std::to_string(_cellIds[0]);
    auto energy = std::to_string(_energyId);
    // Each entry holds the tool, its arguments as JSON text and the refusal expected. Text allows
    // arguments of the wrong type, such as \"40\" for a number. Limits are probed just outside: 0
    // and 501 for 'max_results', 21 ids instead of 20. An entry that mixes a forbidden id with a
    // valid colour shows that the call is refused as a whole and the colour is not written.
    expectRefusedWithoutChange({
        {"find_objects", R"({"x":50})", "Missing argument 'y'."},
        {"find_objects", R"({"x":50,"y":"40"})", "'y' must be a number."},
        {"find_objects", R"({"x":50,"y":40,"radius":0.05})", "'radius' must be between 0.1 and 200."},
        {"find_objects", R"({"x":50,"y":40,"radius":250})", "'radius' must be between 0.1 and 200."},
        {"find_objects", R"({"x":50,"y":40,"max_results":0})", "'max_results' must be between 1 and 500."},
        {"find_objects", R"({"x":50,"y":40,"max_results":501})", "'max_results' must be between 1 and 500."},
        {"inspect_objects", R"({"ids":[]})", "'ids' needs at least 1 id."},
        {"inspect_objects", R"({"ids":["12a"]})", "'ids' must be an id given as a string of decimal digits."},
        {"inspect_objects", R"({"ids":")" + solid + R"("})", "'ids' must be an array of ids."},
        {"inspect_objects",
         R"({"ids":["1","2","3","4","5","6","7","8","9","10","11","12","13","14","15","16","17","18","19","20","21"]})",
         "At most 20 objects can be inspected at once."},
        {"inspect_objects", R"({"ids":[")" + solid + R"("],"complete":"yes"})", "'complete' must be a boolean."},
        {"change_object", R"({"id":")" + solid + R"("})", "Give the fields to change in 'object' or 'creature'."},
        {"change_object", R"({"object":{"color":1}})", "Missing argument 'id'."},
        {"change_object", R"({"id":"999999999","object":{"color":1}})", "There is no object or energy particle with id 999999999."},
        {"change_object", R"({"id":")" + std::to_string(_spawningPointId) + R"(","object":{"color":1}})", "A spawning point cannot be changed with this tool."},
        {"change_object", R"({"id":")" + energy + R"(","creature":{"generation":1}})", "An energy particle has no creature."},
        {"change_object", R"({"id":")" + energy + R"(","object":{"id":"1"}})", "The id cannot be changed."},
        {"change_object", R"({"id":")" + solid + R"(","creature":{"generation":1}})", "The object does not belong to a creature."},
        {"change_object", R"({"id":")" + solid + R"(","object":{"id":"1","color":3}})", "The id cannot be changed."},
        {"change_object", R"({"id":")" + cell + R"(","creature":{"id":"1"}})", "The id of the creature cannot be changed."},
        {"get_json_format", R"({"kind":"Object"})", "'kind' must be 'object' or 'genome'."},
        {"get_json_format", "{}", "Missing argument 'kind'."},
    });
}

// The engine takes over no connections of a changed object and keeps a cell only with its creature: such
// changes are refused, naming the field, instead of being dropped in silence or failing inside.
TEST_F(McpInspectionToolsTests, connectionsAndCellsThatCannotBeWrittenAreRefused)
{
    auto solid = std::to_string(_solidId);
    auto cell = std::to_string(_cellIds[0]);
    auto other = std::to_string(_cellIds[1]);
    // The distance is passed as text and inserted without quotes, so it arrives as a JSON number,
    // while the object id is quoted and arrives as a string.
    auto connection = [&](std::string const& objectId, std::string const& distance) {
        return R"({"id":")" + cell + R"(","object":{"connections":[{"objectId":")" + objectId + R"(","distance":)" + distance + "}]}}";
    };
    // This general refusal is expected only when the connections themselves are well formed, as
    // with distance 2 to the other cell, or when the list is empty. A faulty entry is reported
    // first with its own index and field.
    auto const noChange =
        "'connections': change_object does not change connections. Connect objects with glue_selection or connect_selection_to_surroundings and "
        "separate them with cut_connections.";
    auto const noCreature = "'type.cell': only an object that belongs to a creature can be a cell, and object " + solid + " belongs to none.";
    // A missing distance is treated like one that is not positive. For the cell type, both an
    // empty cell and one with an explicit base type are refused on the solid, because it belongs
    // to no creature.
    expectRefusedWithoutChange({
        {"change_object", connection(cell, "1"), "'connections[0].objectId': an object cannot be connected to itself."},
        {"change_object", connection("77", "1"), "'connections[0].objectId': there is no object with id 77."},
        {"change_object", connection(other, "-1"), "'connections[0].distance': must be greater than 0."},
        {"change_object", connection(other, "0"), "'connections[0].distance': must be greater than 0."},
        {"change_object", connection(other, "2"), noChange},
        {"change_object",
         R"({"id":")" + solid + R"(","object":{"connections":[{"objectId":")" + other + R"("}]}})",
         "'connections[0].distance': must be greater than 0."},
        {"change_object", R"({"id":")" + cell + R"(","object":{"connections":[]}})", noChange},
        {"change_object", R"({"id":")" + solid + R"(","object":{"type":{"cell":{}}}})", noCreature},
        {"change_object", R"({"id":")" + solid + R"(","object":{"type":{"cell":{"cellType":{"base":{}}}}}})", noCreature},
    });

    // The cell has a connection, yet this change names none and must go through: a missing
    // 'connections' means no change, unlike the empty array above, which asks for their removal.
    auto unchanged = callJson("change_object", R"({"id":")" + cell + R"(","object":{"color":4}})");
    EXPECT_EQ(4, unchanged.at("object").at("color").to_number<int>()) << "a change that leaves the connections as they are is written";
}

// Values no world can hold are refused as create_object refuses them, naming the field, and nothing changes.
TEST_F(McpInspectionToolsTests, valuesOutsideTheirBoundsAreRefused)
{
    auto solid = std::to_string(_solidId);
    auto cell = std::to_string(_cellIds[0]);
    auto energy = std::to_string(_energyId);
    // 16777216 is 2 to the power of 24, up to which a float holds every whole number exactly.
    auto const energyRule = std::string(" must be between 0 and 16777216.");
    // 1e30 fits into a float and 1e39 does not, but a field with an energy bound gives the same
    // answer for both. A field without such a bound names the largest or lowest float instead. For
    // a gene index the fixed bound comes first: 100000 is beyond 65535, while 500 passes it and is
    // then refused because the genome has one gene.
    expectRefusedWithoutChange({
        {"change_object", R"({"id":")" + solid + R"(","object":{"type":{"solid":{"energy":-500}}}})", "'type.solid.energy'" + energyRule},
        {"change_object", R"({"id":")" + solid + R"(","object":{"type":{"solid":{"energy":1e30}}}})", "'type.solid.energy'" + energyRule},
        {"change_object", R"({"id":")" + solid + R"(","object":{"type":{"solid":{"energy":1e39}}}})", "'type.solid.energy'" + energyRule},
        {"change_object", R"({"id":")" + solid + R"(","object":{"type":{"fluid":{"glow":2}}}})", "'type.fluid.glow' must be between 0 and 1."},
        {"change_object", R"({"id":")" + solid + R"(","object":{"vel":[1e30,0]}})", "'vel' must be between -100 and 100."},
        {"change_object", R"({"id":")" + solid + R"(","object":{"vel":[0,-101]}})", "'vel' must be between -100 and 100."},
        {"change_object", R"({"id":")" + solid + R"(","object":{"stiffness":5}})", "'stiffness' must be between 0 and 1."},
        {"change_object", R"({"id":")" + solid + R"(","object":{"stiffness":-0.5}})", "'stiffness' must be between 0 and 1."},
        {"change_object", R"({"id":")" + cell + R"(","object":{"type":{"cell":{"usableEnergy":-1}}}})", "'type.cell.usableEnergy'" + energyRule},
        {"change_object", R"({"id":")" + cell + R"(","creature":{"accumulatedMutations":-2}})", "'accumulatedMutations' must be at least 0."},
        {"change_object",
         R"({"id":")" + cell + R"(","object":{"type":{"cell":{"eventPos":[3.5e38,1e30]}}}})",
         "'type.cell.eventPos' must be at most the largest float, 3.4028235e+38."},
        {"change_object",
         R"({"id":")" + cell + R"(","creature":{"accumulatedMutations":1e39}})",
         "'accumulatedMutations' must be at most the largest float, 3.4028235e+38."},
        {"change_object",
         R"({"id":")" + cell + R"(","object":{"type":{"cell":{"eventPos":[1,-1e39]}}}})",
         "'type.cell.eventPos' must be at least the lowest float, -3.4028235e+38."},
        {"change_object", R"({"id":")" + cell + R"(","object":{"type":{"cell":{"nodeIndex":1000000}}}})", "'type.cell.nodeIndex' must be between 0 and 65535."},
        {"change_object", R"({"id":")" + cell + R"(","object":{"type":{"cell":{"geneIndex":100000}}}})", "'type.cell.geneIndex' must be between 0 and 65535."},
        {"change_object",
         R"({"id":")" + cell + R"(","object":{"type":{"cell":{"geneIndex":500}}}})",
         "The object has 500 in 'type.cell.geneIndex', but genome " + std::to_string(_genomeId) + " has 1 gene."},
        {"change_object",
         R"({"id":")" + cell + R"(","object":{"type":{"cell":{"constructor":{"geneIndex":500}}}}})",
         "The object has 500 in 'type.cell.constructor.geneIndex', but genome " + std::to_string(_genomeId) + " has 1 gene."},
        {"change_object", R"({"id":")" + cell + R"(","object":{"type":{"cell":{"cellState":2147483647}}}})", "'type.cell.cellState' must be between 0 and 4."},
        {"change_object", R"({"id":")" + cell + R"(","creature":{"generation":-1}})", "'generation' must be between 0 and 2147483647."},
        {"change_object", R"({"id":")" + cell + R"(","creature":{"numCells":-5}})", "'numCells' must be between 0 and 2147483647."},
        {"change_object", R"({"id":")" + energy + R"(","object":{"color":99}})", "'color' must be between 0 and 9."},
        {"change_object", R"({"id":")" + energy + R"(","object":{"energy":-1}})", "'energy'" + energyRule},
        {"change_object", R"({"id":")" + energy + R"(","object":{"energy":2e7}})", "'energy'" + energyRule},
        {"change_object", R"({"id":")" + energy + R"(","object":{"vel":[0,500]}})", "'vel' must be between -100 and 100."},
    });

    // The engine writes a cell back only with its own creature, and a creature only with its own genome.
    EXPECT_NE(
        std::string::npos,
        callError("change_object", boost::json::parse(R"({"id":")" + cell + R"(","object":{"type":{"cell":{"creatureId":"987654"}}}})").as_object())
            .find("'object.type.cell.creatureId'"));
    // Only the name of the field is looked for, not the whole sentence. Here the path starts with
    // 'object.' or 'creature.', unlike the paths in the refusals for bounds.
    EXPECT_NE(
        std::string::npos,
        callError("change_object", boost::json::parse(R"({"id":")" + cell + R"(","creature":{"genomeId":"987654"}})").as_object()).find("'creature.genomeId'"));

    // The upper bound itself belongs to the allowed range, and since the float holds it exactly,
    // nothing is reported as corrected.
    auto largest = callJson("change_object", R"({"id":")" + solid + R"(","object":{"type":{"solid":{"energy":16777216}}}})");
    EXPECT_EQ(16777216.0f, readObject(_solidId)._object.getSolidRef()._energy);
    EXPECT_FALSE(largest.contains("corrected"));
}

// As create_object does: the engine would wrap such a position, but an agent that names it has made a mistake.
TEST_F(McpInspectionToolsTests, positionsOutsideTheWorldAreRefused)
{
    auto solid = std::to_string(_solidId);
    auto cell = std::to_string(_cellIds[0]);
    auto energy = std::to_string(_energyId);
    // Builds the expected refusal. The reason is given only for positions right at the edge, where
    // the reader could otherwise not see why the number is outside.
    auto outside = [](std::string const& position, std::string const& reason = "") {
        return "The position " + position + " of 'pos' in 'object' lies outside the world of size 100 x 80" + reason + ".";
    };
    // The world holds positions from 0 up to, but not including, its size: 100 is refused for x
    // and 80 for y, and the message then names the float it became and the largest value held. A
    // slightly negative position is refused as well instead of being wrapped to the other side.
    expectRefusedWithoutChange({
        {"change_object", R"({"id":")" + solid + R"(","object":{"pos":[1e12,40]}})", outside("(1e+12, 40.0)")},
        {"change_object", R"({"id":")" + solid + R"(","object":{"pos":[50,-3.4e38]}})", outside("(50.0, -3.4e+38)")},
        {"change_object",
         R"({"id":")" + solid + R"(","object":{"pos":[100,40]}})",
         outside("(100.0, 40.0)", "; as a float, x is 100, and the world holds x from 0 to 99.99999")},
        {"change_object", R"({"id":")" + cell + R"(","object":{"pos":[-0.5,40]}})", outside("(-0.5, 40.0)")},
        {"change_object",
         R"({"id":")" + energy + R"(","object":{"pos":[50,80]}})",
         outside("(50.0, 80.0)", "; as a float, y is 80, and the world holds y from 0 to 79.99999")},
        {"change_object", R"({"id":")" + energy + R"(","object":{"pos":[1e30,1]}})", outside("(1e+30, 1.0)")},
    });

    // Both ends of the range from inside: 0 is allowed, and 99.5 is close to the upper edge. A
    // float holds 99.5 exactly, so the reply can be compared without tolerance.
    auto moved = callJson("change_object", R"({"id":")" + solid + R"(","object":{"pos":[99.5,0]}})");
    EXPECT_EQ(boost::json::array({99.5, 0}), moved.at("object").at("pos").as_array());
}

TEST_F(McpInspectionToolsTests, jsonFormatsAreTheExampleDocuments)
{
    // The examples are fresh descriptions, each with an id of its own.
    auto object = callJson("get_json_format", {{"kind", "object"}});
    EXPECT_EQ(compact(withoutId(SerializerService::get().getObjectJsonSchema())), compact(withoutId(object)));
    // The type of an object is shown as a choice between alternatives, not as one filled-in
    // example.
    EXPECT_TRUE(object.at("type").as_object().contains("oneOf"));
    auto genome = callJson("get_json_format", {{"kind", "genome"}});
    EXPECT_EQ(compact(withoutId(SerializerService::get().getGenomeJsonSchema())), compact(withoutId(genome)));
}

namespace
{
    // Every number of a record, either with finite values beyond its bound (3.5e38 stands for a float overflow)
    // or with a value within it that no storage coarser than a float holds exactly: a fraction for floats, an
    // odd step above the lower end for integers.
    class BoundProbeCollector
    {
    public:
        // The flag selects which of the two kinds of probes is collected; a collector yields only
        // one kind during its life.
        explicit BoundProbeCollector(bool withinBounds)
            : _withinBounds(withinBounds)
        {}

        // Called by walkFieldBounds for a number of the record. The value itself is not read, only
        // its type and its bound, so the probes depend on the declaration and not on the current
        // content.
        template <typename Number>
        void visit(std::string const& path, Number&, FieldBound const& bound)
        {
            using Arithmetic = std::conditional_t<std::is_enum_v<Number>, int64_t, Number>;
            // Enums are treated as int64_t, because std::numeric_limits has no limits for an enum
            // type and would give 0 as its maximum. A bound such as 0 to 4 would then seem to
            // leave no room above it, and its upper probe would be lost.
            auto constexpr isFloat = std::is_floating_point_v<Arithmetic>;
            if (_withinBounds) {
                // Very wide bounds are cut to a million on either side, so that the probe stays in
                // a range where a float still has room for a fraction.
                auto const lower = std::max(bound.min, -1e6);
                auto const upper = std::min(bound.max, 1e6);
                // A float bound from -100 to 100 gives -100 + 200 * 0.3183 = -36.34, one from 0 to
                // 1 gives 0.3183. An integer bound from 0 to 9 gives 3, one from 0 to 1 gives 1,
                // because the step is held back at the upper end.
                _values.emplace_back(path, isFloat ? lower + (upper - lower) * 0.3183 : std::min(upper, lower + 3));
                return;
            }
            // For a float field whose maximum is already the largest float this is the only probe
            // beyond the upper end, since the condition on bound.max below leaves such a field
            // out.
            if (isFloat) {
                _values.emplace_back(path, 3.5e38);
            }
            // Far enough beyond for a float to keep it beyond.
            auto const step = isFloat ? 1 + std::abs(bound.max - bound.min) : 1;
            // If the bound already ends where the type ends, there is no number of that type
            // beyond it, and no probe is made. Otherwise a colour from 0 to 9 gives 10 here and -1
            // below, and a float from 0 to 1, with step 2, gives 3 and -2. The limit of 1e15 keeps
            // whole probes exact as doubles.
            if (bound.max < static_cast<double>(std::numeric_limits<Arithmetic>::max()) && bound.max + step < 1e15) {
                _values.emplace_back(path, bound.max + step);
            }
            // The same for the lower end. An unsigned field starting at 0 gets no probe here, as
            // its type has no smaller number.
            if (bound.min > static_cast<double>(std::numeric_limits<Arithmetic>::lowest()) && bound.min - step > -1e15) {
                _values.emplace_back(path, bound.min - step);
            }
        }

        std::vector<std::pair<std::string, double>> const& getValues() const { return _values; }

    private:
        bool _withinBounds;
        // Path and probe in the order of the walk; one field may contribute up to three entries.
        std::vector<std::pair<std::string, double>> _values;
    };

    // Sets the number at a path of the JSON form ("type.cell.eventPos" sets x of the vector).
    void setAtPath(boost::json::value& document, std::string const& path, double number)
    {
        // The pointer moves down through the document one part of the path at a time. For
        // \"type.cell.neuralNetwork.weights[3]\" the parts are type, cell, neuralNetwork and
        // weights[3].
        auto* current = &document;
        size_t start = 0;
        while (start <= path.size()) {
            auto end = path.find('.', start);
            auto part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
            auto bracket = part.find('[');
            // Without a bracket, substr up to npos takes the whole part. The index operator adds a
            // missing member as null, so a missing last member is created, while a missing one in
            // between makes the next as_object throw.
            current = &current->as_object()[part.substr(0, bracket)];
            // For \"weights[3]\" the rest after the bracket is \"3]\", and std::stoul stops at the
            // closing bracket. An index beyond the array throws.
            if (bracket != std::string::npos) {
                current = &current->as_array().at(std::stoul(part.substr(bracket + 1)));
            }
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
        // The path of a vector ends at its array, so its first element takes the number. Whole
        // numbers below 1e15 go in as integers (10, not 10.0); larger ones such as 3.5e38 must
        // stay doubles, because they do not fit into an int64_t.
        if (current->is_array()) {
            current = &current->as_array().at(0);
        }
        *current = number == std::trunc(number) && std::abs(number) < 1e15 ? boost::json::value(static_cast<int64_t>(number)) : boost::json::value(number);
    }

    // Follows the same paths as setAtPath but neither adds members nor throws where a member or
    // element is missing; it returns null then. The result points into the document, which
    // therefore has to outlive it. For a vector it yields the whole array, not the first element.
    boost::json::value const* findAtPath(boost::json::value const& document, std::string const& path)
    {
        auto const* current = &document;
        size_t start = 0;
        while (current && start <= path.size()) {
            auto end = path.find('.', start);
            auto part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
            auto bracket = part.find('[');
            // if_contains gives null for a missing member, and the loop condition then ends the
            // walk.
            current = current->is_object() ? current->as_object().if_contains(part.substr(0, bracket)) : nullptr;
            if (current && bracket != std::string::npos) {
                current = current->is_array() ? current->as_array().if_contains(std::stoul(part.substr(bracket + 1))) : nullptr;
            }
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
        return current;
    }

    // The value a correction names for a field, or for one element when it lists the field's whole array.
    boost::json::value const* findWrittenAt(boost::json::value const& correction, std::string const& path)
    {
        // The field of a correction carries the prefix 'object.' or 'creature.', so the path
        // passed in must carry it too. The result points into the correction.
        auto const field = std::string(correction.at("field").as_string());
        auto const& written = correction.at("written");
        if (field == path) {
            return &written;
        }
        // For the field \"object.type.cell.neuralNetwork.weights\" and the same path with \"[3]\"
        // this returns element 3 of the written array. Including the bracket in the comparison
        // keeps a field from matching a longer name that merely begins alike.
        if (path.starts_with(field + "[") && path.ends_with("]") && written.is_array()) {
            return written.as_array().if_contains(std::stoul(path.substr(field.size() + 1)));
        }
        return nullptr;
    }

    // Numbers as the floats they are stored as, so that 36.34 given is 36.34 held.
    bool areSameFloats(boost::json::value const& a, boost::json::value const& b)
    {
        // Both sides are converted to double first, so an integer 40 and a double 40.0 count as
        // equal too.
        if (a.is_number() && b.is_number()) {
            return static_cast<float>(a.to_number<double>()) == static_cast<float>(b.to_number<double>());
        }
        // Arrays are compared element by element with this same function; arrays of different
        // length are not equal.
        if (a.is_array() && b.is_array()) {
            return std::ranges::equal(a.get_array(), b.get_array(), areSameFloats);
        }
        // Anything that is neither a pair of numbers nor a pair of arrays has to match exactly.
        return a == b;
    }

    // Expands to one default description per index of the variant. The caller derives the indices
    // from std::variant_size_v, so a cell type added to the variant is covered without a change
    // here.
    template <size_t... Index>
    std::vector<CellTypeDesc> createEveryCellType(std::index_sequence<Index...>)
    {
        return {CellTypeDesc(std::in_place_index<Index>)...};
    }
}

// Every number given to a cell is refused naming its field, written as given (as the float nearest to it), or
// listed under 'corrected' with the value that the engine then holds: the reply never says other than what
// was written.
class McpCellChangeTests
    : public McpInspectionToolsTests
    , public ::testing::WithParamInterface<bool>
{
protected:
    // The object or the creature of the cell, as change_object takes it.
    boost::json::value readPart(uint64_t cellId, std::string const& part) const
    {
        // Serializes in the full form, so that the collected paths can be found in the document.
        // The part \"creature\" requires the id of a cell, as readObject fills in no creature
        // otherwise.
        auto const entity = readObject(cellId);
        if (part == "creature") {
            return SerializerService::get().serializeCreatureToJson(*entity._creature, false);
        }
        auto result = SerializerService::get().serializeObjectToJson(entity._object, false);
        // change_object does not change connections, so the document sent back to it does without
        // them.
        result.erase("connections");
        return result;
    }

    // Sends the whole part as it is currently stored with a single number replaced, so a refusal
    // or a correction can be traced to that number. The assertions that abort leave only this
    // function; the caller goes on with its next probe.
    void expectRefusedWrittenAsGivenOrListed(uint64_t cellId, std::string const& part, std::string const& path, double number)
    {
        SCOPED_TRACE(part + "." + path + " = " + std::to_string(number));
        auto document = readPart(cellId, part);
        ASSERT_NO_THROW(setAtPath(document, path, number)) << boost::json::serialize(document);
        // A copy of what is sent under the path. For a vector this is the whole array, including
        // the elements that were not altered.
        auto const given = *findAtPath(document, path);
        auto result = callTool("change_object", {{"id", std::to_string(cellId)}, {part, document}});
        auto text = std::string(result.at("content").at(0).at("text").as_string());
        // A refusal is a valid outcome if it names the field, with or without the name of the part
        // in front. This also covers probes within the bound that fail another check, such as gene
        // index 3 in a genome with one gene.
        if (result.at("isError").as_bool()) {
            EXPECT_TRUE(text.find("'" + path + "'") != std::string::npos || text.find("'" + part + "." + path + "'") != std::string::npos) << text;
            return;
        }
        auto const reply = boost::json::parse(text);
        // The value the reply stands for: the given one, unless a correction for this path names
        // another. A reply without a matching correction thus claims that the number was written
        // as given.
        auto const* named = &given;
        if (auto const* corrected = reply.as_object().if_contains("corrected")) {
            for (auto const& correction : corrected->as_array()) {
                if (auto const* written = findWrittenAt(correction, part + "." + path)) {
                    named = written;
                }
            }
        }
        // Kept in a variable because the pointer obtained next points into it.
        auto const stored = readPart(cellId, part);
        auto const* held = findAtPath(stored, path);
        ASSERT_TRUE(held) << boost::json::serialize(stored);
        EXPECT_TRUE(areSameFloats(*named, *held)) << compact(*named) << " is named, " << compact(*held) << " is held: " << text;
        // Beyond the probed field, the whole object and its creature must lie within their bounds
        // after the write.
        EXPECT_FALSE(findValueOutOfBounds(readObject(cellId)._object));
        EXPECT_FALSE(findValueOutOfBounds(*readObject(cellId)._creature));
    }
};

// The same declarations as the reader's, as narrow as what the engine stores: a number of a cell or its creature
// beyond the bound of its field is refused naming it, or corrected and listed (the parameter false); so is a
// number within it that the storage holds otherwise (true).
TEST_P(McpCellChangeTests, everyNumberOfACellAndItsCreatureIsRefusedWrittenAsGivenOrListed)
{
    auto const withinBounds = GetParam();
    // One cell is taken through the cell types in turn, so each round starts from the state that
    // the round before has left.
    auto const cellId = _cellIds[0];
    for (auto const& cellType : createEveryCellType(std::make_index_sequence<std::variant_size_v<CellTypeDesc>>())) {
        auto cell = readObject(cellId)._object;
        cell.getCellRef()._cellType = cellType;
        // The constructor is filled in so that the walk reaches its numbers as well.
        cell.getCellRef()._constructor = ConstructorDesc();
        auto sound = SerializerService::get().serializeObjectToJson(cell, false);
        sound.erase("connections");
        // The default description must be accepted, but it may be corrected on the way. It is
        // therefore read back before it is used as the starting point.
        ASSERT_FALSE(callTool("change_object", {{"id", std::to_string(cellId)}, {"object", sound}}).at("isError").as_bool());
        cell = readObject(cellId)._object;
        auto asRead = SerializerService::get().serializeObjectToJson(cell, false);
        asRead.erase("connections");
        // Writing back exactly what was read must cause no correction. Otherwise corrections of
        // unrelated fields would blur the results of the probes that follow.
        auto const unchangedReply = callJson("change_object", {{"id", std::to_string(cellId)}, {"object", asRead}});
        EXPECT_FALSE(unchangedReply.contains("corrected")) << "an object given as it is read is written as given: " << unchangedReply;
        BoundProbeCollector collector(withinBounds);
        // The walk runs over the object as stored, with an empty starting path, so the collected
        // paths are relative to the object, just as readPart lays it out.
        walkFieldBounds(collector, cell, {});
        for (auto const& [path, number] : collector.getValues()) {
            // Positions are checked against the world first (positionsOutsideTheWorldAreRefused), and change_object
            // changes no connections (connectionsAndCellsThatCannotBeWrittenAreRefused).
            if (path == "pos" || path.starts_with("connections")) {
                continue;
            }
            expectRefusedWrittenAsGivenOrListed(cellId, "object", path, number);
        }
    }

    // A copy taken after the loop. The creature does not depend on the cell type, so its numbers
    // are probed once.
    auto creature = *readObject(cellId)._creature;
    BoundProbeCollector collector(withinBounds);
    walkFieldBounds(collector, creature, {});
    for (auto const& [path, number] : collector.getValues()) {
        expectRefusedWrittenAsGivenOrListed(cellId, "creature", path, number);
    }
}

// The test above runs once per parameter, and the name shows which kind of probe failed. Tests
// declared with TEST_F on the base fixture are not repeated for this class.
INSTANTIATE_TEST_SUITE_P(BeyondAndWithinBounds, McpCellChangeTests, ::testing::Values(false, true), [](auto const& info) {
    return info.param ? std::string("withinBounds") : std::string("beyondBounds");
});

// A number just beyond the bound of its field is refused though its nearest float lies on the bound (16777217
// rounds to 16777216, 1.00000001 to 1, -1e-46 to -0); a number on the bound is written as given.
TEST_F(McpInspectionToolsTests, numbersJustBeyondABoundAreRefusedBeforeTheyAreRounded)
{
    struct Case
    {
        // Decides how the entity is read back: the energy particle is recognised by its id,
        // anything else is read as an object.
        uint64_t id;
        std::string part;  // "object" or "creature"
        std::string change;
        // Used only for the cases that are written, to find the number both in the change and in
        // the stored document.
        std::string path;
        std::string refusal;  // empty: written as given
    };
    auto const energyRule = std::string(" must be between 0 and 16777216.");
    // The checks must work on the number as parsed, before it becomes a float. -1e-46 is smaller
    // in size than the smallest float above 0 and would turn into -0, which is not below 0 and
    // would slip through. Likewise 16777216.001 would become 16777216, exactly the bound.
    std::vector<Case> const cases{
        {_solidId, "object", R"({"type":{"solid":{"energy":16777217}}})", "type.solid.energy", "'type.solid.energy'" + energyRule},
        {_solidId, "object", R"({"type":{"solid":{"energy":16777216.001}}})", "type.solid.energy", "'type.solid.energy'" + energyRule},
        {_solidId, "object", R"({"stiffness":1.00000001})", "stiffness", "'stiffness' must be between 0 and 1."},
        {_solidId, "object", R"({"vel":[0,-100.000001]})", "vel", "'vel' must be between -100 and 100."},
        {_cellIds[0], "creature", R"({"accumulatedMutations":-1e-46})", "accumulatedMutations", "'accumulatedMutations' must be at least 0."},
        {_energyId, "object", R"({"energy":-1e-46})", "energy", "'energy'" + energyRule},
        {_solidId, "object", R"({"type":{"solid":{"energy":16777216}}})", "type.solid.energy", ""},
        {_solidId, "object", R"({"stiffness":1})", "stiffness", ""},
        {_solidId, "object", R"({"vel":[100,-100]})", "vel", ""},
        {_cellIds[0], "creature", R"({"accumulatedMutations":0})", "accumulatedMutations", ""},
        {_energyId, "object", R"({"energy":0})", "energy", ""},
    };
    auto readPart = [&](Case const& test) -> boost::json::value {
        auto const& serializer = SerializerService::get();
        // The particle is listed among the energies and not among the objects, so readObject
        // cannot serve it.
        if (test.id == _energyId) {
            auto const content = _simulationFacade->getInspectedSimulationData({test.id});
            return serializer.serializeEnergyToJson(content._energies.at(0), false);
        }
        auto const entity = readObject(test.id);
        return test.part == "creature" ? serializer.serializeCreatureToJson(*entity._creature, false) : serializer.serializeObjectToJson(entity._object, false);
    };
    for (auto const& test : cases) {
        SCOPED_TRACE(test.part + " " + test.change);
        auto const change = boost::json::parse(test.change);
        // Taken before the call, so that after a refusal the whole document, and not only the
        // probed field, can be compared.
        auto const before = readPart(test);
        auto const arguments = boost::json::object{{"id", std::to_string(test.id)}, {test.part, change}};
        if (!test.refusal.empty()) {
            EXPECT_EQ(test.refusal, callError("change_object", arguments));
            EXPECT_EQ(before, readPart(test)) << "nothing changes";
            continue;
        }
        auto const reply = callJson("change_object", arguments);
        EXPECT_FALSE(reply.contains("corrected")) << reply;
        auto const stored = readPart(test);
        auto const* held = findAtPath(stored, test.path);
        ASSERT_TRUE(held) << stored;
        // For 'vel' the path leads to an array, so both components are compared.
        EXPECT_TRUE(areSameFloats(*findAtPath(change, test.path), *held)) << compact(*held);
    }
}

// A weight is stored in steps of 1/32 from -4 to 3.96875: any other value is written as its nearest step and
// listed, as a bias beyond its bound is.
TEST_F(McpInspectionToolsTests, numbersTheStorageHoldsOtherwiseAreListedWithTheValueWritten)
{
    struct Case
    {
        std::string field;
        // The number placed at index 1 of the array named by 'field'.
        double given;
        std::optional<double> written;  // none: written as given
    };
    // 0.1 * 32 = 3.2 is rounded to 3 steps, which is 0.09375; -0.02 * 32 = -0.64 becomes -1 step,
    // which is -0.03125; 0.015 * 32 = 0.48 becomes 0. Values beyond the range end at its limits:
    // 256 at 3.96875 and -5 at -4. 0.5 is exactly 16 steps and is therefore not listed. A bias is
    // held as a float, so 0.1 counts as written as given.
    std::vector<Case> const cases{
        {"weights", 256, 3.96875},
        {"weights", -5, -4},
        {"weights", 0.01, 0},
        {"weights", 0.1, 0.09375},
        {"weights", -0.02, -0.03125},
        {"weights", 0.015, 0},
        {"weights", 0.5, std::nullopt},
        {"weights", -4, std::nullopt},
        {"biases", 5, 2},
        {"biases", 0.1, std::nullopt},
    };
    auto const cellId = std::to_string(_cellIds[0]);
    for (auto const& [field, given, written] : cases) {
        SCOPED_TRACE(field + " = " + std::to_string(given));
        auto const path = "type.cell.neuralNetwork." + field;
        boost::json::value document = SerializerService::get().serializeObjectToJson(readObject(_cellIds[0])._object, false);
        // A copy of the stored array, in which only index 1 is replaced. The other elements are
        // values the storage already holds, so only this one can call for a correction.
        auto values = findAtPath(document, path)->as_array();
        values.at(1) = given;
        auto const reply = callJson("change_object", {{"id", cellId}, {"object", {{"type", {{"cell", {{"neuralNetwork", {{field, values}}}}}}}}}});

        auto const network = readObject(_cellIds[0])._object.getCellRef()._neuralNetwork;
        // A weight has to be converted from its stored steps to a float, while a bias is compared
        // directly.
        auto const held = field == "weights" ? network._weights.at(1).toFloat() : network._biases.at(1);
        // Without an expected correction the given number is compared as a float, so 0.1 has to be
        // held as the float nearest to 0.1.
        EXPECT_EQ(static_cast<float>(written.value_or(given)), held);
        if (!written) {
            EXPECT_FALSE(reply.contains("corrected")) << reply;
            continue;
        }
        ASSERT_TRUE(reply.contains("corrected")) << reply;
        auto const& corrections = reply.at("corrected").as_array();
        // A correction covers the whole array in one entry, although only one element differs.
        ASSERT_EQ(1u, corrections.size()) << reply;
        EXPECT_EQ("object." + path, corrections[0].at("field").as_string());
        // 'given' repeats the number as it was sent, not rounded to a float, so the doubles can be
        // compared exactly. The written values are multiples of 1/32 or whole numbers and are
        // exact as well.
        EXPECT_EQ(given, corrections[0].at("given").at(1).to_number<double>());
        EXPECT_EQ(*written, corrections[0].at("written").at(1).to_number<double>());
    }

    // An energy particle lists its own, under the same rule.
    auto const energyReply = callJson("change_object", {{"id", std::to_string(_energyId)}, {"object", {{"energy", 40.1}, {"color", 3}}}});
    // 40.1 has no exact float, but taking the nearest one does not count as a correction.
    EXPECT_FALSE(energyReply.contains("corrected")) << energyReply;
}

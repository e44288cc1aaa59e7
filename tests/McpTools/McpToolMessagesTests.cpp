/*
 * Builds tool calls out of the schemas that tools/list publishes and judges the wording of the
 * refusals. The helpers turn one schema or one example format into argument values, and
 * listToolSchemas supplies the schemas, so a newly registered tool is covered without being named
 * here. The first test gives one property after another a value of the wrong type and looks for
 * its name in the error. The second collects calls full of empty objects in a list, runs them in
 * that order and rejects errors that read like exception texts. Each call goes through callTool,
 * which posts it to the server and pumps the main loop on the test thread.
 */
#include <map>
#include <set>

#include "McpWorldEditingTestSupport.h"

// Every tool, walked through its published schema: what an agent reads when it gets an argument wrong, or
// sends objects that hold nothing but empty objects.
namespace
{
    // A value that every argument of this schema would accept on its own, as far as its type goes.
    boost::json::value createFittingValue(std::string const& name, boost::json::object const& schema)
    {
        // A schema without "type" leaves this empty, so none of the branches below match and the
        // result is an empty object.
        auto type = schema.contains("type") ? std::string(schema.at("type").as_string()) : std::string();
        if (type == "number" || type == "integer") {
            // The minimum is the one value known to keep the lower bound; with "minimum":5 the
            // result is 5, without a minimum it is 1.
            return schema.contains("minimum") ? schema.at("minimum") : boost::json::value(1);
        }
        if (type == "boolean") {
            return false;
        }
        if (type == "string") {
            if (auto const* values = schema.if_contains("enum")) {
                return values->as_array().at(0);
            }
            // The pattern itself is not evaluated: a string of digits stands in for whatever the
            // pattern describes, so a new pattern that refuses digits needs a branch of its own.
            if (schema.contains("pattern")) {
                return "999999";
            }
            // The argument's name decides here: "file_path" contains "path" and gets a file in a
            // folder that should not exist, so that a call that gets as far as the disk has
            // nothing to read or overwrite.
            return name.find("path") != std::string::npos ? "/nonexistent-folder/file" : "name";
        }
        if (type == "array") {
            auto const& items = schema.at("items").as_object();
            auto itemType = items.contains("type") ? std::string(items.at("type").as_string()) : std::string();
            // Lists of points get three corners that do not lie on one line, which also satisfies
            // a tool that needs an area and not just one point.
            if (itemType == "array") {
                return boost::json::array{boost::json::array{10, 10}, boost::json::array{20, 20}, boost::json::array{20, 10}};
            }
            if (itemType == "string") {
                return boost::json::array{"999999"};
            }
            // Arrays of numbers, booleans or objects get a single element built from the schema of
            // their items; items of type "object" end up as one empty object.
            return boost::json::array{createFittingValue(name, items)};
        }
        return boost::json::object();
    }

    // A value of another JSON type than the schema asks for.
    boost::json::value createWrongValue(boost::json::object const& schema)
    {
        // true is wrong for every type but boolean, which gets a string instead. The schema must
        // have a "type", since at() throws without one; the caller skips such properties.
        return schema.at("type") == "boolean" ? boost::json::value("yes") : boost::json::value(true);
    }

    // Every document that puts an empty object (or array) at one place of the format, reached through the
    // alternatives of "oneOf" and the example element of arrays.
    std::vector<boost::json::value> createEmptyShapes(boost::json::value const& format)
    {
        // The empty object for this place itself comes first, also when the format is a plain
        // number or text, so an example array [1] yields [] and [{}].
        std::vector<boost::json::value> result{boost::json::object()};
        if (auto const* array = format.if_array()) {
            result = {boost::json::array()};
            if (!array->empty()) {
                for (auto& shape : createEmptyShapes(array->at(0))) {
                    result.emplace_back(boost::json::array{std::move(shape)});
                }
            }
            return result;
        }
        auto const* object = format.if_object();
        if (!object) {
            return result;
        }
        // An object whose single member is "oneOf" is a choice and not a level of the document:
        // its alternatives are walked in its place, and "oneOf" does not appear in the shapes. For
        // {"t":{"oneOf":{"A":{"b":1}}}} the results are {}, {"t":{}} and {"t":{"A":{}}}; "b" adds
        // none because it holds a plain value.
        auto const* alternatives = object->size() == 1 ? object->if_contains("oneOf") : nullptr;
        for (auto const& member : alternatives ? alternatives->as_object() : *object) {
            if (!member.value().is_object() && !member.value().is_array()) {
                continue;
            }
            for (auto& shape : createEmptyShapes(member.value())) {
                // Each nested shape is wrapped in this one member and no siblings, so a document
                // leads down a single path to a single empty place and an error can be traced to
                // it.
                result.emplace_back(boost::json::object{{member.key(), std::move(shape)}});
            }
        }
        return result;
    }

    // Texts of the standard library's and other libraries' exceptions, never of this program's messages.
    bool carriesLibraryText(std::string const& text)
    {
        // The parts are matched anywhere in the text and with their case, so a message of the
        // program must not contain one of them even inside a longer word.
        for (auto const* part : {"::", "std", "bad_", "bad optional", "bad variant", "basic_string", "stoi", "stod", "[boost"}) {
            if (text.find(part) != std::string::npos) {
                return true;
            }
        }
        // A text without a blank is at most one word, such as the bare name of an exception, and
        // no sentence. An empty text counts as library text for the same reason.
        return text.find(' ') == std::string::npos;
    }
}

// An empty, paused world with nothing selected and nothing copied: whatever a tool looks up in the world
// fails, so that a message about the world would show up in place of one about the arguments.
class McpToolMessagesTests : public McpWorldEditingTest
{
protected:
    // Returns copies in the order of the listing, because the parsed reply they come from ends
    // with this method.
    std::vector<std::pair<std::string, boost::json::object>> listToolSchemas()
    {
        auto reply = boost::json::parse(post(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})"));
        std::vector<std::pair<std::string, boost::json::object>> result;
        for (auto const& tool : reply.at("result").at("tools").as_array()) {
            result.emplace_back(std::string(tool.at("name").as_string()), tool.at("inputSchema").as_object());
        }
        return result;
    }
};

TEST_F(McpToolMessagesTests, anArgumentOfTheWrongTypeIsNamedBeforeTheWorldIsConsulted)
{
    // Where a required argument's own rule is checked before the other arguments' types, it gets a value that
    // keeps that rule.
    std::map<std::string, boost::json::object> const fittingValues{
        {"save_genome", {{"file_path", "/nonexistent-folder/x.genome"}}},
        {"save_parameters", {{"file_path", "/nonexistent-folder/x.settings.json"}}},
        {"save_simulation", {{"file_path", "/nonexistent-folder/x.sim"}}},
        {"cut_connections", {{"x1", 10}, {"y1", 10}, {"x2", 20}, {"y2", 20}}},
        {"apply_force", {{"x1", 10}, {"y1", 10}, {"x2", 20}, {"y2", 20}}},
    };
    // Taken once before all the calls and compared once after them: a single call that changes the
    // world fails the test at its end, without telling which call it was.
    auto worldBefore = world();
    for (auto const& [tool, schema] : listToolSchemas()) {
        auto const& properties = schema.at("properties").as_object();
        std::set<std::string> required;
        if (auto const* names = schema.if_contains("required")) {
            for (auto const& name : names->as_array()) {
                required.emplace(name.as_string());
            }
        }
        for (auto const& member : properties) {
            std::string name(member.key());
            auto const& property = member.value().as_object();
            // createWrongValue reads "type", and without a type there is no wrong one to send.
            if (!property.contains("type")) {
                continue;
            }
            // Required arguments are filled in first, so that a complaint about a missing one
            // cannot take the place of the complaint about the type. Optional ones stay out unless
            // they are the one under test or listed in fittingValues.
            boost::json::object arguments;
            for (auto const& requiredName : required) {
                auto const& requiredProperty = properties.at(requiredName).as_object();
                arguments[requiredName] = createFittingValue(requiredName, requiredProperty);
            }
            if (auto overrides = fittingValues.find(tool); overrides != fittingValues.end()) {
                for (auto const& [overriddenName, value] : overrides->second) {
                    arguments[overriddenName] = value;
                }
            }
            // Has to come last, since the property under test may itself be required or
            // overridden: for "x1" of cut_connections the 10 set above is replaced by true.
            arguments[name] = createWrongValue(property);
            auto context = tool + " " + McpArguments::toCompactJson(arguments);

            auto result = callTool(tool, arguments);
            auto const& text = result.at("content").at(0).at("text").as_string();
            EXPECT_TRUE(result.at("isError").as_bool()) << context;
            // The quotes belong to the search: without them "x" would be found in "x1" or in any
            // word with that letter.
            EXPECT_NE(std::string::npos, text.find("'" + name + "'")) << context << ": " << text;
        }
    }
    EXPECT_EQ(worldBefore, world());
}

TEST_F(McpToolMessagesTests, objectsOfEmptyObjectsAreAnsweredWithSentencesAboutTheCall)
{
    // One solid, one creature of two cells and one energy particle, so that change_object meets
    // three kinds of target. The calls below address them by the ids in their descriptions.
    ContentDesc content;
    ObjectDesc solid;
    solid._type = SolidDesc();
    solid._pos = {30, 30};
    content._objects.emplace_back(solid);
    auto cellIds = addCreature(content, {{60, 40}, {61, 40}});
    EnergyDesc energy;
    energy._pos = {20, 20};
    content._energies.emplace_back(energy);
    _simulationFacade->setSimulationData(content);

    auto objectShapes = createEmptyShapes(boost::json::parse(callText("get_json_format", {{"kind", "object"}})));
    auto genomeShapes = createEmptyShapes(boost::json::parse(callText("get_json_format", {{"kind", "genome"}})));
    std::vector<std::pair<std::string, boost::json::object>> calls;
    for (auto id : {solid._id, cellIds[0], energy._id}) {
        for (auto const& shape : objectShapes) {
            calls.push_back({"change_object", {{"id", std::to_string(id)}, {"object", shape}}});
        }
        // The empty creature goes to the solid and the energy particle as well, which belong to no
        // creature.
        calls.push_back({"change_object", {{"id", std::to_string(id)}, {"creature", boost::json::object()}}});
    }
    for (auto const& shape : genomeShapes) {
        calls.push_back({"create_seed", {{"x", 80}, {"y", 60}, {"genome", shape}}});
        // create_seed leaves its seed selected, so the creature at (60, 40) is selected again
        // before inject_genome, whose arguments name no target. The order of these entries is the
        // order in which they run.
        calls.push_back({"select_at", {{"x", 60}, {"y", 40}}});
        calls.push_back({"inject_genome", {{"genome", shape}}});
        calls.push_back({"save_genome", {{"file_path", "/nonexistent-folder/x.genome"}, {"genome", shape}}});
    }
    // Every other argument that takes objects gets empty ones, the others what they accept.
    for (auto const& [tool, schema] : listToolSchemas()) {
        auto const& properties = schema.at("properties").as_object();
        for (auto const& member : properties) {
            auto const& property = member.value().as_object();
            auto isObject = property.contains("type") && property.at("type") == "object";
            // The items may lack a "type", hence the contains() before at(), which would throw.
            auto isArrayOfObjects = property.contains("type") && property.at("type") == "array" && property.at("items").as_object().contains("type")
                && property.at("items").at("type") == "object";
            if (!isObject && !isArrayOfObjects) {
                continue;
            }
            boost::json::object arguments;
            if (auto const* names = schema.if_contains("required")) {
                for (auto const& name : names->as_array()) {
                    std::string requiredName(name.as_string());
                    arguments[requiredName] = createFittingValue(requiredName, properties.at(requiredName).as_object());
                }
            }
            // Both variants reuse the same arguments and overwrite only the member under test,
            // once with {} and once with {"x":{}}; where the schema asks for an array, they are
            // wrapped in one. Because this happens after the required arguments are filled in, it
            // also works for a member that is required.
            for (auto const& empty : {boost::json::value(boost::json::object()), boost::json::value(boost::json::object{{"x", boost::json::object()}})}) {
                arguments[member.key()] = isObject ? empty : boost::json::value(boost::json::array{empty});
                calls.push_back({tool, arguments});
            }
        }
    }
    for (auto const& [tool, arguments] : calls) {
        auto result = callTool(tool, arguments);
        // A call may succeed, as an empty object can be a valid request; only the text of an error
        // is judged. What a successful call changes stays in the world for the calls after it.
        if (result.at("isError").as_bool()) {
            auto text = std::string(result.at("content").at(0).at("text").as_string());
            EXPECT_FALSE(carriesLibraryText(text)) << tool << " " << McpArguments::toCompactJson(arguments) << ": " << text;
        }
    }
}

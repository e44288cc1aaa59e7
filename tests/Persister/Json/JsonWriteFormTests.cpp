/*
 * Pins down the JSON text that cereal::saveDescToJson produces for descriptions in three forms:
 * defaults omitted, everything written, and the example form that spells out the alternatives of a
 * variant. The tests build a description, pass it through writeJson and then compare the whole
 * text or parse it again to look at single members. Member order and number spelling are therefore
 * part of what is checked. The last test goes the other way and hands an example to
 * cereal::loadDescFromJson, which must reject it.
 */
#include <gtest/gtest.h>

#include "JsonTestDescriptions.h"
#include "JsonTestSupport.h"

namespace
{
    JsonSerializationOptions const OmitDefaults{.omitDefaults = true};
    JsonSerializationOptions const AllAlternatives{.allAlternatives = true};

    // Serialising to text makes the exact spelling comparable. Boost.JSON writes doubles with an
    // exponent, so 0.5 becomes 5E-1 and 200.0 becomes 2E2 in the expected strings, while integers
    // such as 1023 stay plain.
    std::string writeJson(auto const& desc, JsonSerializationOptions options)
    {
        return boost::json::serialize(cereal::saveDescToJson(desc, options, ""));
    }

    // Joins the keys with commas in the order in which the object iterates. Boost.JSON keeps
    // insertion order, so comparing the joined string checks the order of the fields as well as
    // their names.
    std::string getMemberNames(boost::json::object const& object)
    {
        std::string result;
        for (auto const& member : object) {
            if (!result.empty()) {
                result += ",";
            }
            result += member.key();
        }
        return result;
    }
}

TEST(JsonWriteFormTests, omittingDefaultsWritesOnlyChangedFieldsAndAlwaysIdsAndVariants)
{
    ObjectDesc object;
    // The id is read from the object, so the expected text is right whatever number the object was
    // given. The JSON carries it as a quoted string.
    auto id = std::to_string(object._id);
    // Nothing has been changed, yet the id, the names of the chosen variants (cell and base) and
    // the empty neuralActivity and neuralNetwork records stay. Other members equal to their
    // defaults disappear.
    EXPECT_EQ(writeJson(object, OmitDefaults), R"({"id":")" + id + R"(","type":{"cell":{"cellType":{"base":{}},"neuralActivity":{},"neuralNetwork":{}}}})");

    object._color = 3;
    object.getCellRef()._age = 5;
    // The default of this optional is empty, not zero, so an explicit 0 counts as a change and has
    // to appear as 0E0. It also comes before age in the output although it is set later: the order
    // follows the record, not the assignments.
    object.getCellRef()._frontAngle = 0;
    // One changed bias brings out the whole array of twelve values, because an array is compared
    // and written as a unit. The untouched weights stay out.
    object.getCellRef()._neuralNetwork._biases[1] = 0.5f;
    EXPECT_EQ(
        writeJson(object, OmitDefaults),
        R"({"id":")" + id
            + R"(","color":3,"type":{"cell":{"frontAngle":0E0,"age":5,"cellType":{"base":{}},"neuralActivity":{},)"
              R"("neuralNetwork":{"biases":[0E0,5E-1,0E0,0E0,0E0,0E0,0E0,0E0,0E0,0E0,0E0,0E0]}}}})");
}

TEST(JsonWriteFormTests, withDefaultsEmptyOptionalsAreNull)
{
    ObjectDesc object;
    auto cell = boost::json::parse(writeJson(object, {})).at("type").at("cell").as_object();
    // at() throws for a missing member, so these lines also prove that an empty optional is
    // written as null instead of being left out.
    EXPECT_TRUE(cell.at("frontAngle").is_null());
    EXPECT_TRUE(cell.at("constructor").is_null());
    EXPECT_EQ(cell.at("neuralNetwork").at("weights").as_array().size(), 192);

    SensorDesc sensor;
    // A variant is named even when it holds its default alternative; only the fields inside
    // detectCreature are dropped.
    EXPECT_EQ(writeJson(sensor, OmitDefaults), R"({"mode":{"detectCreature":{}}})");
    EXPECT_TRUE(boost::json::parse(writeJson(sensor, {})).at("lastMatch").is_null());
}

TEST(JsonWriteFormTests, omittingDefaultsComparesWithTheRecordsOwnDefaults)
{
    // The expected text is a fragment searched for anywhere in json, so a case fixes only the part
    // it names. The label identifies the case in a failure message.
    struct Case
    {
        char const* label;
        std::string json;
        char const* expected;
    };
    CreatureDesc mutatedCreature;
    CreatureDesc unmutatedCreature;
    // This state is written as 0 because the record starts out in a different one. Omission
    // compares with the default of the record and not with zero; applyMetaMutations below is the
    // same case with false.
    unmutatedCreature._mutationState = MutationState_NotMutated;
    GenomeDesc genomeWithoutMetaMutations;
    genomeWithoutMetaMutations._applyMetaMutations = false;
    DepotDesc depot;
    MemoryDesc memory;
    // The list now differs from its default and must be written, but the entry inside equals its
    // own default and shrinks to {}.
    memory._signalEntries.resize(1);
    // The depots are wrapped in their cell type variant, which makes the variant name the
    // outermost member. The genome depot is the one row written with defaults included, so its
    // storageLimit of 200 shows up as 2E2.
    Case const cases[] = {
        {"creature in mutated state", writeJson(mutatedCreature, OmitDefaults), R"({"id":")"},
        {"creature not mutated", writeJson(unmutatedCreature, OmitDefaults), R"("mutationState":0)"},
        {"genome without meta mutations", writeJson(genomeWithoutMetaMutations, OmitDefaults), R"("applyMetaMutations":false)"},
        {"default depot", writeJson(CellTypeDesc(depot), OmitDefaults), R"({"depot":{}})"},
        {"default genome depot", writeJson(CellTypeGenomeDesc(DepotGenomeDesc()), {}), R"({"depot":{"storageLimit":2E2}})"},
        {"memory with zero entry", writeJson(memory, OmitDefaults), R"({"mode":{"signalDelay":{}},"signalEntries":[{}]})"},
        {"default muscle", writeJson(MuscleDesc(), OmitDefaults), R"({"mode":{"autoBending":{}}})"},
        {"default communicator", writeJson(CommunicatorGenomeDesc(), OmitDefaults), R"({"mode":{"sender":{}}})"},
        {"default node constructor", writeJson(ConstructorGenomeDesc(), OmitDefaults), R"({})"},
    };
    for (auto const& [label, json, expected] : cases) {
        EXPECT_NE(json.find(expected), std::string::npos) << label << ": " << json;
    }
    // Finding a fragment cannot prove that a member is absent, so the omitted members of the
    // default records are checked separately here.
    EXPECT_EQ(writeJson(mutatedCreature, OmitDefaults).find("mutationState"), std::string::npos);
    EXPECT_EQ(writeJson(GenomeDesc(), OmitDefaults).find("applyMetaMutations"), std::string::npos);
}

TEST(JsonWriteFormTests, newGenomeShowsAllMutationRatesWithTheirPresetStepSizes)
{
    // The rates survive omission because a new genome presets step sizes that differ from the
    // defaults of the rate records. A rate without such a preset, like customizationMutation, is
    // still listed as an empty object.
    auto rates = boost::json::parse(writeJson(GenomeDesc(), OmitDefaults)).at("mutationRates").as_object();
    EXPECT_EQ(
        getMemberNames(rates),
        "neuronMutation1,neuronMutation2,connectionMutation1,connectionMutation2,cellTypePropertiesMutation1,"
        "cellTypePropertiesMutation2,geometryMutation1,geometryMutation2,cellTypeModeMutation,cellTypeMutation,"
        "customizationMutation,voidMutation,extendGeneMutation,addNodeMutation,trimGeneMutation,deleteNodeMutation,"
        "addGeneMutation,duplicateGeneMutation,deleteGeneMutation,swapGeneMutation,copyNodeSectionMutation,"
        "moveNodeSectionMutation,rollOutGeneMutation,compactGeneMutation,constructorMutation1,constructorMutation2");
    EXPECT_EQ(boost::json::serialize(rates.at("neuronMutation2")), R"({"weightChangeSigma":5E-1,"biasChangeSigma":5E-1,"actfnChangeProbability":5E-1})");
    EXPECT_EQ(boost::json::serialize(rates.at("geometryMutation2")), R"({"valueChangeSigma":1E0,"enumChangeProbability":5E-1})");
    EXPECT_EQ(boost::json::serialize(rates.at("constructorMutation2")), R"({"enumChangeProbability":5E-1,"constructorToggleProbability":5E-1})");
    EXPECT_EQ(boost::json::serialize(rates.at("customizationMutation")), "{}");

    // With defaults included, constructorMutation2 regains nodeProbability and valueChangeSigma,
    // the two fields missing from its short form above.
    auto allFields = boost::json::parse(writeJson(GenomeDesc(), {})).at("mutationRates").as_object();
    EXPECT_EQ(
        getMemberNames(allFields.at("constructorMutation2").as_object()),
        "nodeProbability,valueChangeSigma,enumChangeProbability,constructorToggleProbability");
}

TEST(JsonWriteFormTests, objectExampleFormListsEveryFieldAndEveryAlternative)
{
    ObjectDesc object;
    // A solid is chosen to show that the current alternative does not narrow the example: fluid,
    // freeCell and cell are listed all the same.
    object._type = SolidDesc();
    // Both options are set on purpose. The full member lists below show that allAlternatives takes
    // precedence over omitDefaults.
    auto text = writeJson(object, {.omitDefaults = true, .allAlternatives = true});
    auto example = boost::json::parse(text).as_object();
    EXPECT_EQ(boost::json::serialize(example), text) << "the example form is valid JSON and parses back unchanged";

    EXPECT_EQ(getMemberNames(example), "id,pos,vel,stiffness,color,isStatic,sticky,connections,type");
    // In the example form a list shows one default element, which makes the fields of its element
    // type visible.
    EXPECT_EQ(boost::json::serialize(example.at("connections")), R"([{"objectId":"0","distance":0E0,"angleFromPrevious":0E0}])");
    // Where a normal description names a single variant, the example form has a oneOf object with
    // one member per alternative. Nested variants such as the sensor mode repeat the pattern.
    auto const& kinds = example.at("type").at("oneOf").as_object();
    EXPECT_EQ(getMemberNames(kinds), "solid,fluid,freeCell,cell");
    EXPECT_EQ(boost::json::serialize(kinds.at("fluid")), R"({"energy":1E2,"glow":0E0})");

    auto const& cell = kinds.at("cell").as_object();
    EXPECT_EQ(cell.size(), 23);
    // This optional record is null in the plain form, but the example fills it in so that its
    // fields can be seen. Optional numbers such as minNumCells stay null.
    EXPECT_EQ(
        getMemberNames(cell.at("constructor").as_object()),
        "autoTriggerInterval,constructionAngle,geneIndex,lastConstructedCellId,currentOffspring,provideEnergy,reservedEnergy,"
        "separation,numBranches,numConcatenations,spawningPointId");
    auto const& cellTypes = cell.at("cellType").at("oneOf").as_object();
    EXPECT_EQ(
        getMemberNames(cellTypes), "base,depot,sensor,generator,attacker,injector,muscle,defender,reconnector,detonator,digestor,memory,communicator,void");
    EXPECT_EQ(boost::json::serialize(cellTypes.at("detonator")), R"({"state":0,"countdown":60})");
    EXPECT_EQ(boost::json::serialize(cellTypes.at("sensor").at("lastMatch")), R"({"creatureIdPart":0,"pos":[0E0,0E0]})");
    EXPECT_EQ(
        boost::json::serialize(cellTypes.at("sensor").at("mode")),
        R"({"oneOf":{"detectEnergy":{"minDensity":5E-2},"detectSolid":{},"detectFreeCell":{"minDensity":5E-2,"restrictToColors":1023},)"
        R"("detectCreature":{"minNumCells":null,"maxNumCells":null,"restrictToColors":1023,"restrictToLineage":0}}})");
    EXPECT_EQ(
        boost::json::serialize(cellTypes.at("muscle").at("mode").at("oneOf").at("autoBending")),
        R"({"maxAngleDeviation":2E-1,"forwardBackwardRatio":8E-1,"initialAngle":null,"forward":true})");
    EXPECT_EQ(boost::json::serialize(cellTypes.at("memory").at("signalEntries")), R"([{"channels":[0E0,0E0,0E0,0E0,0E0,0E0,0E0,0E0]}])");
}

TEST(JsonWriteFormTests, genomeExampleFormShowsOneGeneWithOneNode)
{
    auto text = writeJson(GenomeDesc(), AllAlternatives);
    auto example = boost::json::parse(text).as_object();
    EXPECT_EQ(boost::json::serialize(example), text);

    auto const& genes = example.at("genes").as_array();
    // The assertion stops the test here if the size is wrong, because the next line indexes the
    // first element without a check.
    ASSERT_EQ(genes.size(), 1);
    auto const& nodes = genes[0].at("nodes").as_array();
    ASSERT_EQ(nodes.size(), 1);
    auto const& node = nodes[0].as_object();
    EXPECT_EQ(getMemberNames(node), "referenceAngle,color,restartConstruction,neuralNetwork,cellType,constructor");
    EXPECT_EQ(
        boost::json::serialize(node.at("constructor")),
        R"({"autoTriggerInterval":100,"geneIndex":0,"constructionAngle":0E0,"provideEnergy":0,"separation":false,"numBranches":1,"numConcatenations":1})");
    auto const& cellTypes = node.at("cellType").at("oneOf").as_object();
    // The world detonator in the test above has a state and a countdown of 60; the genome one has
    // only a countdown, of 10. The two records keep separate fields and defaults.
    EXPECT_EQ(boost::json::serialize(cellTypes.at("detonator")), R"({"countdown":10})");
    EXPECT_EQ(boost::json::serialize(cellTypes.at("depot")), R"({"storageLimit":2E2})");
    EXPECT_EQ(boost::json::serialize(cellTypes.at("memory").at("mode").at("oneOf").at("signalRecorder")), R"({"readOnly":true,"numWrittenSignalEntries":0})");

    auto const& weights = node.at("neuralNetwork").at("weights").as_array();
    ASSERT_EQ(weights.size(), 192);
    for (size_t index = 0; index < weights.size(); ++index) {
        // Ones are expected at 0, 17, 34 and so on up to 187, twelve in total. Seen as rows of 16
        // values, 17 * n is column n of row n, so this is a diagonal. as_double relies on the
        // exponent form: 1E0 parses as a double, a plain 1 would parse as an integer.
        EXPECT_EQ(weights[index].as_double(), index % 17 == 0 && index < 188 ? 1.0 : 0.0) << index;
    }
}

TEST(JsonWriteFormTests, genomeAndWorldModeExamplesAreTheSameText)
{
    // The example text contains fields, order and default values, so a change to just one record
    // of a pair breaks the equality. Muscle modes are the counterexample, with differing texts for
    // world and genome.
    EXPECT_EQ(writeJson(ReconnectorModeDesc(), AllAlternatives), writeJson(ReconnectorModeGenomeDesc(), AllAlternatives));
    EXPECT_EQ(writeJson(SensorModeDesc(), AllAlternatives), writeJson(SensorModeGenomeDesc(), AllAlternatives));
    EXPECT_EQ(writeJson(CommunicatorModeDesc(), AllAlternatives), writeJson(CommunicatorModeGenomeDesc(), AllAlternatives));
    EXPECT_NE(writeJson(MuscleModeDesc(), AllAlternatives), writeJson(MuscleModeGenomeDesc(), AllAlternatives));
}

TEST(JsonWriteFormTests, exampleFormCannotBeReadBackAsADescription)
{
    ObjectDesc object;
    auto example = cereal::saveDescToJson(object, AllAlternatives, "");
    // The loader takes the key below type for the name of an alternative, so the oneOf wrapper is
    // reported as an unknown one, together with its path and the permitted names.
    EXPECT_EQ(
        getInvalidArgumentMessage([&] { cereal::loadDescFromJson(example, object, "", false); }),
        "'type.oneOf': unknown alternative, allowed are: solid, fluid, freeCell, cell");
}

/*
 * Builds worlds through tool calls, saves each one and reads the file back, failing if either
 * direction reports a correction. A recipe is a function held in a SavedWorldCase; the
 * parameterized test hands it the running fixture, and the recipe leaves its world in the engine
 * for the save that follows. The save reply must equal the plain success sentence, so an appended
 * correction note fails the comparison, and the loader's list of corrections must be empty.
 * Several recipes also check the refusals they meet on the way, so that a rejected call is known
 * to have left the world fit to save.
 */
#include "McpToolsTestSupport.h"

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <variant>

#include "Base/StringHelper.h"
#include "Base/TemporaryFolder.h"
#include "Data/Description/ContentDesc.h"
#include "Data/Description/SimulationDesc.h"
#include "Persister/Interface/SerializerService.h"

// Worlds that the tools and the engine make, each saved through save_simulation: nothing the program makes may
// need a correction when it is saved, nor when the file is read again.
namespace
{
    // Declared ahead because the two types need each other: the case's function takes the fixture,
    // and the fixture names the case as its parameter type.
    class McpSavedWorldsTests;

    struct SavedWorldCase
    {
        std::string name;
        std::function<void(McpSavedWorldsTests&)> make;
    };

    // GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
    // case would be shown as the raw bytes of its struct.
    void PrintTo(SavedWorldCase const& worldCase, std::ostream* stream)
    {
        *stream << worldCase.name;
    }

    class McpSavedWorldsTests
        : public McpSessionTest
        , public ::testing::WithParamInterface<SavedWorldCase>
    {
    public:
        using McpSessionTest::callError;
        using McpSessionTest::callText;
        using McpSessionTest::callTool;

        void loadDemo() { callText("load_simulation", {{"file_path", KIVO_DEMO_WORLD}}); }

        void step(int count) { callText("step_forward", {{"count", count}}); }

        // A cell of a creature of the world, with the number of its creature's cells.
        std::pair<uint64_t, int> findCellOfCreature() const
        {
            // A snapshot held by value, so the references into it below stay valid while the loop
            // runs.
            auto const content = _simulationFacade->getSimulationData();
            auto const& creature = content._creatures.at(0);
            for (auto const& object : content._objects) {
                // Matching the creature's id matters as well as the kind, since cells of other
                // creatures are in the same list.
                if (auto const* cell = std::get_if<CellDesc>(&object._type); cell && cell->_creatureId == creature._id) {
                    return {object._id, creature._numCells};
                }
            }
            // The function returns a value, so FAIL() would not compile here; the failure is
            // recorded and the caller goes on with id 0 and count 0.
            ADD_FAILURE() << "no cell of creature " << creature._id;
            return {};
        }

        std::string file(std::string const& name) const { return (_folder.path() / name).string(); }

        ObjectDesc readObject(uint64_t id) const { return _simulationFacade->getInspectedSimulationData({id}).getObjectRef(id); }

    private:
        TemporaryFolder _folder;
    };

    void resizeTo1x1AfterStep(McpSavedWorldsTests& test, int stepsBefore)
    {
        // With scale_content false the content is not spread to proportional places, so what
        // filled 320 x 200 meets a world of one unit each way. A stepsBefore of 0 skips the step
        // call altogether, which keeps the resize at time step 0. The 100 steps afterwards let the
        // engine work on the crowded world before it is saved.
        test.loadDemo();
        if (stepsBefore > 0) {
            test.step(stepsBefore);
        }
        test.callText("resize_world", {{"width", 1}, {"height", 1}, {"scale_content", false}});
        test.step(100);
    }

    void mutateWithSigmasAtTheirBound(McpSavedWorldsTests& test)
    {
        test.loadDemo();
        // The largest float is about 3.4028e38, so a change of little more than one sigma is
        // already beyond what a float can hold. Both probabilities are 1 to make the mutation as
        // frequent as these settings allow.
        boost::json::object const neuronMutation{
            {"nodeProbability", 1}, {"weightChangeSigma", 3.4e38}, {"biasChangeSigma", 3.4e38}, {"actfnChangeProbability", 1}};
        test.callText("apply_mass_operations", {{"restrict_to_selection", false}, {"mutation_rates", {{"neuronMutation1", neuronMutation}}}});
        test.step(1000);
    }

    void addLayerAndResizeScaled(McpSavedWorldsTests& test)
    {
        test.loadDemo();
        test.callText("add_layer");
        // The world shrinks to 1/32 of its width and 1/20 of its height, which forces the new
        // layer's values into the smaller range; the reply has to say so.
        auto const reply = test.callText("resize_world", {{"width", 10}, {"height", 10}, {"scale_content", true}});
        EXPECT_EQ(
            "Resized the world from 320 x 200 to 10 x 10. Parameters bounded by the world size, such as the radii and positions of layers, were "
            "brought into the new size.",
            reply);
    }

    void setTheCountOfCells(McpSavedWorldsTests& test)
    {
        test.loadDemo();
        auto const [cellId, numCells] = test.findCellOfCreature();
        // A count that differs from the real one is refused with the real one in the message.
        EXPECT_EQ(
            "'creature.numCells': the creature has " + StringHelper::formatCount(static_cast<uint64_t>(numCells), "cell")
                + "; the count follows the cells in the world, and change_object neither adds nor removes one.",
            test.callError("change_object", {{"id", std::to_string(cellId)}, {"creature", {{"numCells", numCells + 7}}}}));
        // Sending the count the creature already has is accepted, so an agent can send back values
        // it has read.
        test.callText("change_object", {{"id", std::to_string(cellId)}, {"creature", {{"numCells", numCells}}}});
    }

    // A creature counts its cells: none of them becomes an object of another kind, so its count stays true.
    void turnACellOfACreatureIntoOtherKinds(McpSavedWorldsTests& test)
    {
        test.loadDemo();
        auto const cellId = test.findCellOfCreature().first;
        auto const creatureId = test.readObject(cellId).getCellRef()._creatureId;
        for (auto const* kind : {"solid", "fluid", "freeCell"}) {
            EXPECT_EQ(
                "'type': object " + std::to_string(cellId) + " is a cell of creature " + std::to_string(creatureId)
                    + "; change_object does not take a cell out of its creature.",
                test.callError("change_object", {{"id", std::to_string(cellId)}, {"object", {{"type", {{kind, boost::json::object()}}}}}}))
                << kind;
        }
        // Read again from the engine after the three refusals, as an error reply alone would not
        // prove that the object kept its kind.
        EXPECT_EQ(ObjectType_Cell, test.readObject(cellId).getObjectType());
    }

    // Every faster rotation is refused before it changes anything; the fastest one allowed saves clean.
    void turnTheDemoAsFastAsAllowed(McpSavedWorldsTests& test)
    {
        test.loadDemo();
        test.callText("select_area", {{"x1", 0}, {"y1", 0}, {"x2", 320}, {"y2", 200}});
        // Counts down from 90 and stops at the first accepted value, which is thereby the fastest
        // whole number allowed and is already applied to the world. callTool is used because both
        // outcomes are expected here.
        for (int angularVelocity = 90; angularVelocity > 0; --angularVelocity) {
            auto const reply = test.callTool("set_selection_angular_velocity", {{"angular_velocity", angularVelocity}});
            if (!reply.at("isError").as_bool()) {
                return;
            }
            std::string const message(reply.at("content").at(0).at("text").as_string());
            // A failed ASSERT leaves just this recipe; the test body still goes on to save.
            ASSERT_TRUE(message.ends_with("in 'vel', which must be between -100 and 100. Nothing was changed.")) << message;
        }
        ADD_FAILURE() << "no rotation was allowed";
    }

    // Each of these rounds to a float within the bound.
    void createBeyondBoundsThatRoundIntoThem(McpSavedWorldsTests& test)
    {
        // Floats have 24 significant bits, so 16777217 and 16777216.001 both become 16777216, and
        // 1.00000001 becomes 1 because the next float above 1 is about 1.00000012. The refusals
        // therefore depend on comparing the number as sent, before it is narrowed to a float.
        boost::json::object const rectangle{{"horizontal_objects", 2}, {"vertical_objects", 2}, {"center_x", 50}, {"center_y", 40}};
        auto with = [&](char const* name, boost::json::value value) {
            auto result = rectangle;
            result[name] = std::move(value);
            return result;
        };
        EXPECT_EQ("'energy' must be between 0 and 16777216, but is 16777217.", test.callError("create_rectangle", with("energy", 16777217)));
        EXPECT_EQ("'energy' must be between 0 and 16777216, but is 16777216.001.", test.callError("create_rectangle", with("energy", 16777216.001)));
        EXPECT_EQ("'stiffness' must be between 0 and 1, but is 1.00000001.", test.callError("create_rectangle", with("stiffness", 1.00000001)));
        // The bound itself is allowed, and this rectangle goes into the saved world.
        test.callText("create_rectangle", with("energy", 16777216));
    }
}

TEST_P(McpSavedWorldsTests, aWorldMadeByTheToolsAndTheEngineSavesAndLoadsWithoutACorrection)
{
    GetParam().make(*this);

    auto const path = file("made.sim");
    EXPECT_EQ("Saved the simulation to '" + path + "'.", callText("save_simulation", {{"file_path", path}}));
    SimulationDesc loaded;
    ASSERT_TRUE(SerializerService::get().deserializeSimulationFromFile(loaded, path)) << SerializerService::getLastErrorMessage();
    auto const loadCorrections = SerializerService::getLastLoadCorrections();
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(loadCorrections.empty()) << loadCorrections.front();
}

// The last argument names each instance after its case; GoogleTest requires these names to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    ,
    McpSavedWorldsTests,
    ::testing::Values(
        SavedWorldCase{"demoResizedTo1x1AtTimeStep0", [](auto& test) { resizeTo1x1AfterStep(test, 0); }},
        SavedWorldCase{"demoResizedTo1x1AtTimeStep1", [](auto& test) { resizeTo1x1AfterStep(test, 1); }},
        SavedWorldCase{"neuronMutationSigmasAtTheirBound", mutateWithSigmasAtTheirBound},
        SavedWorldCase{"newLayer", [](auto& test) { test.callText("add_layer"); }},
        SavedWorldCase{"newLayerThenResizedWithScaledContent", addLayerAndResizeScaled},
        SavedWorldCase{"changeOfACreaturesCountOfCells", setTheCountOfCells},
        SavedWorldCase{"cellOfACreatureTurnedIntoOtherKinds", turnACellOfACreatureIntoOtherKinds},
        SavedWorldCase{"demoTurnedAsFastAsAllowed", turnTheDemoAsFastAsAllowed},
        SavedWorldCase{"valuesBeyondTheirBoundThatRoundIntoIt", createBeyondBoundsThatRoundIntoThem}),
    [](auto const& info) { return info.param.name; });

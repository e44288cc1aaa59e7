/*
 * Drives the session service against a real simulation and checks what is left of the world, its
 * parameters, its run state and its flashback. The tests change the world through the service or
 * the facade and then read the result back from the facade. Refused replacements get the same
 * attention as successful ones: the previous world has to come back, and a registered background
 * user has to be restarted. The service and the flashback service are reached through get() and
 * outlive a single call, so a flashback or a user set in one step is still there in the next.
 */
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../DataAccess/RichWorld.h"
#include "Base/KivoException.h"
#include "Engine/Interface/BackgroundFacadeUser.h"
#include "Engine/Interface/SimulationFlashbackService.h"
#include "Engine/Interface/SimulationSessionService.h"
#include "FacadeTestWorld.h"
#include "GpuRuntime/GpuRuntime.h"

class SimulationSessionTests : public FacadeTestWorld
{
protected:
    SimulationDesc createDescription() const
    {
        // The values reappear as literals in the tests below (timestep 40, 1234 ms, 120 x 90,
        // friction 0.2), so a change here has to be made there as well.
        SimulationDesc result;
        result._timestep = 40;
        result._realTime = std::chrono::milliseconds(1234);
        result._worldSize = {120, 90};
        result._parameters.friction.baseValue = 0.2f;
        result._content = createSmallWorld();
        return result;
    }

    SimulationSessionService& _service = SimulationSessionService::get();
};

TEST_F(SimulationSessionTests, createSimulationCutsTheProjectNameAndAdoptsTheRunningParameters)
{
    auto parameters = _facade->getSimulationParameters();
    // Friction 0.3 is the trace to look for: if the new simulation shows it, the running
    // parameters were adopted.
    parameters.friction.baseValue = 0.3f;
    _facade->setSimulationParameters(parameters, SimulationParametersUpdateConfig_All);

    // 70 characters are more than the parameter keeps: the first 63 survive and the last 7 are cut
    // off.
    std::string const longName(70, 'x');
    _service.createSimulation({.projectName = longName, .worldSize = {200, 150}, .energy = 500, .adoptSimulationParameters = true});

    auto const created = _facade->getSimulationParameters();
    EXPECT_EQ(std::string(63, 'x'), std::string(created.projectName.baseValue));
    EXPECT_EQ(500, created.externalEnergyAmount.baseValue);
    EXPECT_EQ(0.3f, created.friction.baseValue);
    EXPECT_EQ((IntVector2D{200, 150}), _facade->getWorldSize());
    EXPECT_EQ(2, _facade->getSessionId());
    EXPECT_FALSE(_facade->isSimulationRunning());

    // The running world still has the adopted friction of 0.3 here, so finding the default value
    // afterwards shows that nothing was taken over.
    _service.createSimulation({.projectName = "fresh", .worldSize = {200, 150}, .energy = 0, .adoptSimulationParameters = false});
    EXPECT_EQ(SimulationParameters().friction.baseValue, _facade->getSimulationParameters().friction.baseValue);
}

TEST_F(SimulationSessionTests, loadedSimulationBecomesTheFlashback)
{
    auto const desc = createDescription();
    // A load answers with std::nullopt on success and with the text of the error otherwise.
    EXPECT_EQ(std::nullopt, _service.loadSimulation(desc));
    EXPECT_EQ(40, _facade->getCurrentTimestep());
    EXPECT_EQ(std::chrono::milliseconds(1234), _facade->getRealTime());

    // Three steps and a clear make the world differ from the loaded one in timestep and content,
    // so that the equality below can come from the flashback alone.
    _facade->calcTimesteps(3);
    _facade->clear();
    SimulationFlashbackService::get().loadFlashback();
    EXPECT_EQ(sortedById(desc._content), sortedById(_facade->getSimulationData()));
    EXPECT_EQ(40, _facade->getCurrentTimestep());
    EXPECT_EQ(std::chrono::milliseconds(1234), _facade->getRealTime());
}

TEST_F(SimulationSessionTests, aWorldThatCarriesTheRunningOneOnRunsIfItRanAndKeepsTheFlashbackOfTheLoadedOne)
{
    auto const desc = createDescription();
    // Loading at the start of each round gives both rounds the same 120 x 90 world and the same
    // flashback to begin with.
    for (auto const running : {true, false}) {
        ASSERT_EQ(std::nullopt, _service.loadSimulation(createDescription()));
        if (running) {
            _facade->runSimulation();
        }
        // The callback itself replaces the world; carrying the run state over is left to the
        // service. The width of 240 instead of 120 tells the carried-on world from the one in the
        // flashback.
        _service.carryOnSimulation([&] {
            _facade->newSimulation(desc._timestep, {240, 90}, desc._parameters);
            _facade->setSimulationData(desc._content);
        });
        EXPECT_EQ(running, _facade->isSimulationRunning()) << running;
        // Paused before the world is stepped by hand and compared, as a running world would move
        // on between the reads.
        _facade->pauseSimulation();
        EXPECT_EQ((IntVector2D{240, 90}), _facade->getWorldSize()) << running;

        _facade->calcTimesteps(2);
        // If carrying on had made a flashback of its own, the width would be 240 here and not 120.
        SimulationFlashbackService::get().loadFlashback();
        EXPECT_EQ(desc._worldSize, _facade->getWorldSize()) << running;
        EXPECT_EQ(desc._timestep, _facade->getCurrentTimestep()) << running;
        EXPECT_EQ(sortedById(desc._content), sortedById(_facade->getSimulationData())) << running;
    }
}

TEST_F(SimulationSessionTests, failedLoadKeepsThePreviousWorld)
{
    auto const previous = createDescription();
    ASSERT_EQ(std::nullopt, _service.loadSimulation(previous));
    auto desc = createDescription();
    // Timestep and size differ from the previous world's 40 and 120 x 90, so that anything left
    // over from the failed load would show.
    desc._timestep = 7;
    desc._worldSize = {200, 200};
    // The small world is expected to hold an object with id 10 already; the duplicate is what gets
    // this load refused.
    desc._content._objects.push_back(createSolid(10, {5, 5}));

    EXPECT_EQ("Object ids are not unique.", _service.loadSimulation(desc));
    EXPECT_EQ(sortedById(previous._content), sortedById(_facade->getSimulationData()));
    EXPECT_EQ(40, _facade->getCurrentTimestep());
    EXPECT_EQ((IntVector2D{120, 90}), _facade->getWorldSize());
    EXPECT_EQ(0.2f, _facade->getSimulationParameters().friction.baseValue);

    // Emptied first, so that the content compared below has to come out of the flashback.
    _facade->clear();
    SimulationFlashbackService::get().loadFlashback();
    EXPECT_EQ(sortedById(previous._content), sortedById(_facade->getSimulationData())) << "the flashback still holds the previous world";
}

// The device is made smaller than the largest world needs, so that its creation fails without filling the host.
TEST_F(SimulationSessionTests, aWorldWithoutEnoughMemoryIsRefusedAndThePreviousOneRunsOn)
{
    auto const previous = createDescription();
    ASSERT_EQ(std::nullopt, _service.loadSimulation(previous));
    uint64_t freeBytes = 0;
    uint64_t totalBytes = 0;
    ASSERT_EQ(GpuSuccess, GpuRuntime::getMemoryInfo(&freeBytes, &totalBytes));
    // Measured with the previous world loaded, so that the limit set below follows what this world
    // takes and is no fixed number of bytes.
    auto const heldBytes = totalBytes - freeBytes;

    SimulationDesc large;
    large._worldSize = {10000, 10000};
    large._content = createSmallWorld();
    // A creation reports its failure by an exception and a load by its return value. replace
    // brings both into one form, so that the loop can compare the texts alike.
    struct Case
    {
        std::string name;
        std::function<std::optional<std::string>()> replace;
        std::string told;
    };
    std::vector<Case> const cases = {
        {"create",
         [&]() -> std::optional<std::string> {
             try {
                 _service.createSimulation({.projectName = "large", .worldSize = large._worldSize, .energy = 0, .adoptSimulationParameters = false});
             } catch (KivoException const& exception) {
                 return exception.what();
             }
             return std::nullopt;
         },
         "The world could not be created: there was not enough memory for it. The world is kept as it was."},
        {"load",
         [&] { return _service.loadSimulation(large); },
         "The simulation could not be loaded: there was not enough memory for it. The world is kept as it was."},
    };
    for (auto const& testCase : cases) {
        _facade->runSimulation();
        // The limit is set just before the replacement and lifted with 0 right after it, so that
        // the reads and the next case do not work under it.
        GpuRuntime::testOnly_setMemoryCapacity(2 * heldBytes);
        auto const error = testCase.replace();
        GpuRuntime::testOnly_setMemoryCapacity(0);
        // Read before the pause, which would make it false in any case.
        auto const running = _facade->isSimulationRunning();
        _facade->pauseSimulation();

        EXPECT_EQ(testCase.told, error.value_or("none")) << testCase.name;
        EXPECT_TRUE(running) << testCase.name;
        EXPECT_EQ((IntVector2D{120, 90}), _facade->getWorldSize()) << testCase.name;
        // The world runs around the replacement and may have made steps beyond 40, so there is
        // just a lower bound for the timestep, and the objects are compared by number and not by
        // content.
        EXPECT_LE(40u, _facade->getCurrentTimestep()) << testCase.name;
        EXPECT_EQ(previous._content._objects.size(), _facade->getSimulationData()._objects.size()) << testCase.name;
        EXPECT_EQ(0.2f, _facade->getSimulationParameters().friction.baseValue) << testCase.name;
    }
}

namespace
{
    // Writes its calls into the same list as the creation callback, which makes the order between
    // the two visible.
    class RecordingBackgroundUser : public _BackgroundFacadeUser
    {
    public:
        explicit RecordingBackgroundUser(std::vector<std::string>& events)
            : _events(events)
        {}
        void shutdown() override { _events.push_back("shutdown"); }
        void restart() override { _events.push_back("restart"); }

    private:
        // A reference to the test's list: the list has to outlive the user, so the tests declare
        // it first.
        std::vector<std::string>& _events;
    };
}

TEST_F(SimulationSessionTests, replacementStopsTheBackgroundUserAroundTheCreationAlsoWhenItFails)
{
    for (bool const creationFails : {false, true}) {
        SCOPED_TRACE(creationFails ? "failing creation" : "successful creation");
        std::vector<std::string> events;
        // This pointer keeps the user alive during the replacement; the service does not, as the
        // next test shows.
        auto const user = std::make_shared<RecordingBackgroundUser>(events);
        _service.setBackgroundFacadeUser(user);

        auto const create = [&] {
            events.push_back("create");
            // Thrown before newSimulation, so that the failing round makes no new world of its
            // own.
            if (creationFails) {
                throw std::runtime_error("no world");
            }
            _facade->newSimulation(0, {60, 50}, SimulationParameters());
        };
        if (creationFails) {
            // The exception still reaches the caller, although the user is restarted on the way.
            EXPECT_THROW(_service.replaceSimulation(create), std::runtime_error);
        } else {
            _service.replaceSimulation(create);
        }
        EXPECT_EQ((std::vector<std::string>{"shutdown", "create", "restart"}), events);
        // The service outlives this round, so the user is taken out before the list it writes to
        // goes.
        _service.setBackgroundFacadeUser(nullptr);
    }
}

TEST_F(SimulationSessionTests, anEndedBackgroundUserIsNoLongerStopped)
{
    std::vector<std::string> events;
    auto user = std::make_shared<RecordingBackgroundUser>(events);
    _service.setBackgroundFacadeUser(user);
    // This was the last owner. If the service held the user as an owner too, it would survive here
    // and record a shutdown.
    user.reset();

    _service.replaceSimulation([&] { _facade->newSimulation(0, {60, 50}, SimulationParameters()); });
    EXPECT_TRUE(events.empty());
}

// What is kept about the world's objects follows the world id: every way in which the world is replaced changes it.
TEST_F(SimulationSessionTests, everyReplacementOfTheWorldChangesItsWorldId)
{
    struct Case
    {
        std::string name;
        std::function<void()> replace;
    };
    auto& flashbacks = SimulationFlashbackService::get();
    for (auto const& replacement : std::vector<Case>{
             {"a load", [&] { EXPECT_EQ(std::nullopt, _service.loadSimulation(createDescription())); }},
             {"a new simulation",
              [&] {
                  _service.createSimulation({.projectName = "new", .worldSize = {100, 80}});
              }},
             {"a whole content set", [&] { _facade->setSimulationData(createSmallWorld()); }},
             {"a clear", [&] { _facade->clear(); }},
             {"a flashback",
              [&] {
                  // The flashback is made within the case itself, so that there is one to load
                  // whatever the cases before it did.
                  flashbacks.createFlashback();
                  flashbacks.loadFlashback();
              }},
             {"a step back",
              [&] {
                  // The step forward comes first to give the step backward something to return to.
                  flashbacks.stepForward();
                  flashbacks.stepBackward();
              }},
             {"a refused replacement brought back",
              [&] { EXPECT_THROW(_service.replaceSimulation([] { throw std::runtime_error("refused"); }), std::runtime_error); }},
         }) {
        // Taken anew for each case, since the cases run one after another on the same world and
        // each starts from the id the previous one left.
        auto const worldId = _facade->getWorldId();
        replacement.replace();
        EXPECT_NE(worldId, _facade->getWorldId()) << replacement.name;
    }
}

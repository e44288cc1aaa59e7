/*
 * Registers a persister that records its calls, replaces the simulation twice and checks what was
 * recorded. The first replacement runs with the persister registered, the second after null has
 * been registered in its place. The callback of the first replacement writes to the same list as
 * shutdown and restart, so a single comparison covers the order of all three.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Interface/SimulationSessionService.h"

#include "FakeSimulationFacade.h"
#include "PersisterFacadeWithoutRequests.h"

namespace
{
    class StopRecordingPersister : public PersisterFacadeWithoutRequests
    {
    public:
        std::vector<std::string> events;

        void shutdown() override { events.push_back("shutdown"); }
        void restart() override { events.push_back("restart"); }
        std::optional<PersisterRequestStatus> getRequestState(PersisterRequestId const&) const override { return std::nullopt; }
        std::vector<PersisterErrorInfo> fetchAllErrorInfos(SenderId const&) override { return {}; }
    };
}

TEST(ProcessWidePersisterTests, isStoppedWhileTheSimulationIsReplacedUntilItIsUnregistered)
{
    auto const simulation = std::make_shared<FakeSimulationFacade>();
    SimulationFacade::setInstance(simulation);
    auto const persister = std::make_shared<StopRecordingPersister>();

    setPersisterFacade(persister);
    SimulationSessionService::get().replaceSimulation([&] { persister->events.push_back("create"); });
    EXPECT_EQ((std::vector<std::string>{"shutdown", "create", "restart"}), persister->events);

    // A fourth entry in the list would show that the second replacement still reached the
    // persister.
    setPersisterFacade(nullptr);
    SimulationSessionService::get().replaceSimulation([] {});
    EXPECT_EQ(3u, persister->events.size()) << "an unregistered persister keeps running";

    SimulationFacade::setInstance(nullptr);
}

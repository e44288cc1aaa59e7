#include <string>

#include <gtest/gtest.h>

#include "../DataAccess/RichWorld.h"
#include "Engine/Interface/SimulationFlashbackService.h"
#include "Engine/Interface/SimulationSessionService.h"
#include "FacadeTestWorld.h"

class SimulationSessionTests : public FacadeTestWorld
{
protected:
    SimulationDesc createDescription() const
    {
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
    parameters.friction.baseValue = 0.3f;
    _facade->setSimulationParameters(parameters, SimulationParametersUpdateConfig_All);

    std::string const longName(70, 'x');
    _service.createSimulation({.projectName = longName, .worldSize = {200, 150}, .energy = 500, .adoptSimulationParameters = true});

    auto const created = _facade->getSimulationParameters();
    EXPECT_EQ(std::string(63, 'x'), std::string(created.projectName.baseValue));
    EXPECT_EQ(500, created.externalEnergyAmount.baseValue);
    EXPECT_EQ(0.3f, created.friction.baseValue);
    EXPECT_EQ((IntVector2D{200, 150}), _facade->getWorldSize());
    EXPECT_EQ(2, _facade->getSessionId());
    EXPECT_FALSE(_facade->isSimulationRunning());

    _service.createSimulation({.projectName = "fresh", .worldSize = {200, 150}, .energy = 0, .adoptSimulationParameters = false});
    EXPECT_EQ(SimulationParameters().friction.baseValue, _facade->getSimulationParameters().friction.baseValue);
}

TEST_F(SimulationSessionTests, loadedSimulationBecomesTheFlashback)
{
    auto const desc = createDescription();
    EXPECT_EQ(std::nullopt, _service.loadSimulation(desc));
    EXPECT_EQ(40, _facade->getCurrentTimestep());
    EXPECT_EQ(std::chrono::milliseconds(1234), _facade->getRealTime());

    _facade->calcTimesteps(3);
    _facade->clear();
    SimulationFlashbackService::get().loadFlashback();
    EXPECT_EQ(sortedById(desc._content), sortedById(_facade->getSimulationData()));
    EXPECT_EQ(40, _facade->getCurrentTimestep());
    EXPECT_EQ(std::chrono::milliseconds(1234), _facade->getRealTime());
}

TEST_F(SimulationSessionTests, failedLoadLeavesAnEmptyWorldOfTheDescribedShape)
{
    auto desc = createDescription();
    desc._content._objects.push_back(createSolid(10, {5, 5}));

    EXPECT_EQ("Object ids are not unique.", _service.loadSimulation(desc));
    EXPECT_EQ(ContentDesc(), _facade->getSimulationData());
    EXPECT_EQ(40, _facade->getCurrentTimestep());
    EXPECT_EQ((IntVector2D{120, 90}), _facade->getWorldSize());
    EXPECT_EQ(0.2f, _facade->getSimulationParameters().friction.baseValue);

    _facade->setSimulationData(createSmallWorld());
    SimulationFlashbackService::get().loadFlashback();
    EXPECT_EQ(ContentDesc(), _facade->getSimulationData()) << "the flashback holds the empty world";
}

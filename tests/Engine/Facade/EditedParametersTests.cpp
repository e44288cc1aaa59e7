#include <cmath>

#include "Data/Parameters/ParametersEditService.h"
#include "Engine/Interface/ParametersEdit.h"

#include "FacadeTestWorld.h"

class EditedParametersTests : public FacadeTestWorld
{
protected:
    static constexpr float LayerSpeed = 0.01f;
    static constexpr RealVector2D LayerStart{20.0f, 40.0f};

    // One layer that drifts along x by LayerSpeed per time step.
    void addMovingLayer()
    {
        auto parameters = _facade->getSimulationParameters();
        auto reference = parameters;
        ASSERT_TRUE(ParametersEditService::get().insertDefaultLayer(parameters, reference, 0, WorldSize));
        parameters.layerPosition.layerValues[0] = LayerStart;
        parameters.layerVelocity.layerValues[0] = {LayerSpeed, 0.0f};
        adoptLoadedParameters(parameters);
        _facade->calcTimesteps(1);
    }

    float layerX() const { return _facade->getSimulationParameters().layerPosition.layerValues[0].x; }

    // Runs until the engine has gone this many steps past the given one.
    void runPast(uint64_t timestep, uint64_t steps)
    {
        ASSERT_TRUE(waitFor([&] { return _facade->getCurrentTimestep() >= timestep + steps; }));
    }
};

TEST_F(EditedParametersTests, anUntouchedCopyIsNotWrittenEvenWhenItLiesOutsideTheRanges)
{
    auto outOfRange = _facade->getSimulationParameters();
    outOfRange.friction.baseValue = 2.0f;
    _facade->setSimulationParameters(outOfRange, SimulationParametersUpdateConfig_All);

    auto edited = _facade->getSimulationParameters();
    applyEditedParameters(edited, _facade->getSimulationParameters());
    EXPECT_EQ(2.0f, edited.friction.baseValue);
    EXPECT_EQ(2.0f, _facade->getSimulationParameters().friction.baseValue);
}

TEST_F(EditedParametersTests, aChangedCopyIsClampedInPlaceAndWritten)
{
    auto before = _facade->getSimulationParameters();
    auto edited = before;
    edited.friction.baseValue = 2.0f;
    applyEditedParameters(edited, before);
    EXPECT_EQ(1.0f, edited.friction.baseValue);
    EXPECT_EQ(1.0f, _facade->getSimulationParameters().friction.baseValue);
}

// The copy was read a while before it is written back, as an editor's copy of one frame or an agent's call
// is: while the simulation runs, a moving layer must not jump back to where it was when the copy was read.
TEST_F(EditedParametersTests, whileRunningAnEditKeepsTheEnginesPositionsOfMovingLayers)
{
    addMovingLayer();
    _facade->runSimulation();
    runPast(0, 10);

    // The engine runs on while the copy is read: the copy's step lies between the two reads of the step.
    auto stepBeforeCopy = _facade->getCurrentTimestep();
    auto before = _facade->getSimulationParameters();
    auto stepAfterCopy = _facade->getCurrentTimestep();
    auto edited = before;
    edited.friction.baseValue = 0.5f;
    runPast(stepAfterCopy, 50);
    applyEditedParameters(edited, before);
    runPast(_facade->getCurrentTimestep(), 5);
    _facade->pauseSimulation();

    EXPECT_EQ(0.5f, _facade->getSimulationParameters().friction.baseValue);
    auto expectedX = [&](uint64_t stepOfCopy) {
        return before.layerPosition.layerValues[0].x + LayerSpeed * static_cast<float>(_facade->getCurrentTimestep() - stepOfCopy);
    };
    EXPECT_GE(layerX(), expectedX(stepAfterCopy) - 5 * LayerSpeed);
    EXPECT_LE(layerX(), expectedX(stepBeforeCopy) + 5 * LayerSpeed);
}

TEST_F(EditedParametersTests, whileRunningAnEditedPositionIsTakenAndTheLayerMovesOnFromThere)
{
    addMovingLayer();
    _facade->runSimulation();
    runPast(0, 10);

    auto before = _facade->getSimulationParameters();
    auto edited = before;
    edited.layerPosition.layerValues[0] = {70.0f, 40.0f};
    auto writtenAt = _facade->getCurrentTimestep();
    applyEditedParameters(edited, before);
    runPast(writtenAt, 5);
    _facade->pauseSimulation();

    auto movedSinceWritten = LayerSpeed * static_cast<float>(_facade->getCurrentTimestep() - writtenAt);
    EXPECT_GE(layerX(), 70.0f);
    EXPECT_LE(layerX(), 70.0f + movedSinceWritten + LayerSpeed);
}

TEST_F(EditedParametersTests, whilePausedAnEditedPositionOfAMovingLayerIsTaken)
{
    addMovingLayer();
    auto before = _facade->getSimulationParameters();
    auto edited = before;
    edited.layerPosition.layerValues[0].x = 70.0f;
    applyEditedParameters(edited, before);
    _facade->calcTimesteps(1);
    EXPECT_NEAR(70.0f + LayerSpeed, layerX(), 1e-4f);
}

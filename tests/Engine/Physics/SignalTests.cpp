/*
 * Checks the signals that cells compute with their neural networks against values worked out by
 * hand. SetUp installs a tiny network, which addObjects copies into each cell that asks for one,
 * so a test wanting another network must set it before adding its cells. The tests cover the
 * exchange between two connected cells and its timing, the clamping and activation of outputs, and
 * a cell still under construction.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "PhysicsTestWorld.h"

namespace
{
    // Both cells carry the same network: output 0 copies the neighbour's channel 0, output 1 is
    // tanh(0.5 * neighbour's channel 0 + energy telemetry - 0.25), memory channel 8 takes twice the
    // neighbour's channel 1 while input 0 opens it.
    NeuralNet createTinyNetwork()
    {
        NeuralNet network{};
        for (auto& weight : network.weights) {
            weight = CudaNeuralNetWeight(0.0f);
        }
        network.connectionWeights[0] = 1;
        // Weights are stored row by row: the output selects the row, the input the column within
        // it.
        network.weights[0 * NEURAL_NET_INPUTS + 0] = CudaNeuralNetWeight(1.0f);
        network.activationFunctions[0] = ActivationFunction_Identity;
        network.weights[1 * NEURAL_NET_INPUTS + 0] = CudaNeuralNetWeight(0.5f);
        network.weights[1 * NEURAL_NET_INPUTS + 12] = CudaNeuralNetWeight(1.0f);
        network.biases[1] = -0.25f;
        network.activationFunctions[1] = ActivationFunction_Tanh;
        network.weights[8 * NEURAL_NET_INPUTS + 1] = CudaNeuralNetWeight(2.0f);
        network.activationFunctions[8] = ActivationFunction_Identity;
        return network;
    }

    class SignalTests : public PhysicsTestWorld
    {
    protected:
        void SetUp() override
        {
            PhysicsTestWorld::SetUp();
            _parameters.friction.baseValue = 0;
            uploadParameters();
            // Must precede addObjects, since the cells receive the network that is set at that
            // moment.
            setNeuralNetwork(createTinyNetwork());
        }

        void addTwoConnectedCells()
        {
            // The two cells are connected only to each other, so each finds the other at
            // connection 0, the one the network weights with 1.
            PhysicsTestObject a{.type = ObjectType_Cell, .pos = {20, 20}, .energy = 100, .withNeuralNetwork = true};
            a.neuralActivity[0] = 1.0f;
            a.neuralActivity[1] = 0.3f;
            a.neuralActivity[8] = 0.7f;
            PhysicsTestObject b{.type = ObjectType_Cell, .pos = {21, 20}, .energy = 100, .withNeuralNetwork = true};
            b.neuralActivity[0] = -0.5f;
            b.neuralActivity[8] = -0.4f;
            addObjects({a, b});
            connect({{0, 1}});
        }
    };
}

TEST_F(SignalTests, signalsPropagateThroughTinyNetworkAsComputedByHand)
{
    addTwoConnectedCells();

    runTimesteps(1);
    auto objects = readObjects();
    auto const& a = objects[0].getCell();
    auto const& b = objects[1].getCell();
    EXPECT_FLOAT_EQ(-0.5f, a.neuralActivity[0]);
    // The sum is -0.25 + 1 - 0.25 = 0.5, with the energy telemetry entering as 1.
    EXPECT_FLOAT_EQ(std::tanh(0.5f * -0.5f + 1 - 0.25f), a.neuralActivity[1]);
    EXPECT_FLOAT_EQ(0.7f, a.neuralActivity[8]);  // input 0 = -0.5 keeps the memory closed
    EXPECT_FLOAT_EQ(1.0f, b.neuralActivity[0]);
    EXPECT_FLOAT_EQ(std::tanh(0.5f * 1.0f + 1 - 0.25f), b.neuralActivity[1]);
    // Input 0 is a's old 1.0 and opens the memory, so 2 * 0.3 replaces -0.4. It also shows that
    // both cells read the signals from before the step: a's new channel 1, about 0.46, would give
    // 0.92.
    EXPECT_FLOAT_EQ(0.6f, b.neuralActivity[8]);  // 2 * a's channel 1
    // Output 2 has neither weights nor a bias.
    EXPECT_FLOAT_EQ(0, b.neuralActivity[2]);
    // The exact value is 191.25, and the fraction is dropped.
    EXPECT_EQ(191, a.highlightIntensity);  // |1 - (-0.5)| * 255 / 2

    // Nothing changes between the cell-function steps, then the values swap again.
    runTimesteps(5);
    // Steps 2 to 6 leave the signals alone; step 7 computes them again, a period of 6 steps.
    EXPECT_FLOAT_EQ(-0.5f, readObjects()[0].getCell().neuralActivity[0]);
    runTimesteps(1);
    objects = readObjects();
    EXPECT_FLOAT_EQ(1.0f, objects[0].getCell().neuralActivity[0]);
    EXPECT_FLOAT_EQ(-0.5f, objects[1].getCell().neuralActivity[0]);
    EXPECT_FLOAT_EQ(0.6f, objects[1].getCell().neuralActivity[8]);  // input 0 = -0.5 now keeps it closed
}

TEST_F(SignalTests, outputsAreClampedAndActivationFunctionsApplied)
{
    struct Case
    {
        uint8_t activation;
        // Fed in as the bias of output 3. The cell has no neighbour and the network sets no
        // weights, so the bias alone determines the sum.
        float input;
        float expected;
    };
    // Identity shows the clamping to -2 and 2. The binary step still gives 0 for a tiny positive
    // sum. Mod wraps by 2, so 1.5 becomes 1.5 - 2 = -0.5. The number 77 stands for no known
    // function and yields 0.
    for (auto const& testCase : {
             Case{ActivationFunction_Identity, 3.0f, 2.0f},
             Case{ActivationFunction_Identity, -3.0f, -2.0f},
             Case{ActivationFunction_BinaryStep, 0.00005f, 0},
             Case{ActivationFunction_BinaryStep, 0.5f, 1},
             Case{ActivationFunction_AbsoluteValue, -0.75f, 0.75f},
             Case{ActivationFunction_Gaussian, 0.5f, std::exp(-0.5f)},
             Case{ActivationFunction_Mod, 1.5f, -0.5f},
             Case{ActivationFunction_Mod, -1.5f, 0.5f},
             Case{77, 1.0f, 0},
         }) {
        SCOPED_TRACE(testing::Message() << "activation " << int(testCase.activation) << ", input " << testCase.input);
        // A fresh world makes this case's cell object 0. SetUp also installs the tiny network
        // again, so the case's own network has to be set after it.
        TearDown();
        SetUp();
        NeuralNet network{};
        network.biases[3] = testCase.input;
        network.activationFunctions[3] = testCase.activation;
        setNeuralNetwork(network);
        addObjects({{.type = ObjectType_Cell, .pos = {20, 20}, .energy = 100, .withNeuralNetwork = true}});

        runTimesteps(1);

        EXPECT_NEAR(testCase.expected, readObjects()[0].getCell().neuralActivity[3], 1e-6f);
    }
}

TEST_F(SignalTests, cellUnderConstructionKeepsItsSignals)
{
    PhysicsTestObject building{.type = ObjectType_Cell, .pos = {30, 20}, .energy = 100, .cellState = CellState_UnderConstruction, .withNeuralNetwork = true};
    building.neuralActivity[0] = 0.5f;
    addObjects({building});

    runTimesteps(1);

    auto const objects = readObjects();
    auto const& cell = objects.at(0).getCell();
    // Had the network run, output 0 would have copied the input of a missing neighbour, so an
    // unchanged 0.5 shows that it was skipped.
    EXPECT_FLOAT_EQ(0.5f, cell.neuralActivity[0]);
    EXPECT_EQ(0, cell.highlightIntensity);
}

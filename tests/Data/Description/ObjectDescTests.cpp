/*
 * Fixes the stored types, variant positions, defaults and basic behavior of the object, energy and
 * creature descriptions. Static asserts cover what the compiler can decide; the default tests
 * collect named bools for expectAll. The rest exercises weight conversion, drawing and choosing of
 * ids, typed access to variants, the checks behind it and equality. The id tests share the one
 * NumberGenerator and compare ids relative to a fresh draw, so they don't depend on which tests
 * ran before. makeValueless and checkMessageOf bring about and read the failures that ordinary
 * values can't show.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "Base/KivoException.h"
#include "Base/NumberGenerator.h"
#include "Data/Description/CreatureDesc.h"
#include "Data/Description/EnergyDesc.h"
#include "Data/Description/ObjectDesc.h"

namespace
{
    // The bool is computed while the list is built, so a failure names the field but can't print
    // its value.
    struct DefaultCase
    {
        std::string field;
        bool matches;
    };

    void expectAll(std::vector<DefaultCase> const& cases)
    {
        for (auto const& defaultCase : cases) {
            EXPECT_TRUE(defaultCase.matches) << defaultCase.field;
        }
    }

    // Turns the next emplace into a throwing construction, which leaves the variant without alternative.
    struct ThrowingConversion
    {
        // Converts to whatever type is asked for, so one helper serves the alternatives of
        // different variants.
        template <typename T>
        operator T() const
        {
            throw std::runtime_error("conversion failed");
        }
    };

    // Alternative is named by the caller and Variant is deduced. emplace destroys the old value
    // first and then runs the throwing conversion, after which nothing is held. A failing
    // ASSERT_TRUE leaves only this function, not the test that called it, which is why the tests
    // still check the outcome themselves.
    template <typename Alternative, typename Variant>
    void makeValueless(Variant& variant)
    {
        EXPECT_THROW(variant.template emplace<Alternative>(ThrowingConversion()), std::runtime_error);
        ASSERT_TRUE(variant.valueless_by_exception());
    }

    // Returns the text of a KivoException, so a test can compare which check failed and not just
    // that one did. Without an exception the fixed text makes the comparison fail readably. Other
    // exception types pass through to the test framework.
    template <typename Function>
    std::string checkMessageOf(Function const& function)
    {
        try {
            function();
        } catch (KivoException const& exception) {
            return exception.what();
        }
        return "no exception";
    }
}

// The stored types become the binary and JSON formats, so a wrong width is a wrong file format.
static_assert(std::is_same_v<decltype(ObjectDesc::_id), uint64_t>);
static_assert(std::is_same_v<decltype(ObjectDesc::_color), int32_t>);
static_assert(std::is_same_v<decltype(CellDesc::_cellState), int32_t>);
static_assert(std::is_same_v<decltype(CellDesc::_event), uint8_t>);
static_assert(std::is_same_v<decltype(CellDesc::_highlightIntensity), uint8_t>);
// The optional keeps "no front angle" apart from an angle of 0.
static_assert(std::is_same_v<decltype(CellDesc::_frontAngle), std::optional<float>>);
static_assert(std::is_same_v<decltype(ConstructorDesc::_provideEnergy), uint8_t>);
static_assert(std::is_same_v<decltype(ConstructorDesc::_autoTriggerInterval), std::optional<int32_t>>);
static_assert(std::is_same_v<decltype(ConstructorDesc::_spawningPointId), std::optional<uint64_t>>);
static_assert(std::is_same_v<decltype(NeuralNetDesc::_activationFunctions), std::vector<uint8_t>>);
static_assert(std::is_same_v<decltype(MemoryDesc::_channelBitMask), uint16_t>);
static_assert(std::is_same_v<decltype(SignalRecorderDesc::_state), uint8_t>);
static_assert(std::is_same_v<decltype(SensorLastMatchDesc::_creatureIdPart), uint16_t>);
static_assert(std::is_same_v<decltype(CreatureDesc::_nextConstructionId), uint32_t>);
static_assert(std::is_same_v<decltype(CreatureDesc::_mutationState), int32_t>);
static_assert(std::is_same_v<decltype(DefenderDesc::_mode), int32_t>);
// A weight is one signed byte in steps of 1/32, so it covers -4 to 3.96875.
static_assert(sizeof(NeuralNetWeight) == 1);

// The kind of an entity is the index of the variant's alternative, so the order of the alternatives is binding.
static_assert(std::is_same_v<std::variant_alternative_t<ObjectType_Solid, ObjectTypeDesc>, SolidDesc>);
static_assert(std::is_same_v<std::variant_alternative_t<ObjectType_Fluid, ObjectTypeDesc>, FluidDesc>);
static_assert(std::is_same_v<std::variant_alternative_t<ObjectType_FreeCell, ObjectTypeDesc>, FreeCellDesc>);
static_assert(std::is_same_v<std::variant_alternative_t<ObjectType_Cell, ObjectTypeDesc>, CellDesc>);
// The count alone wouldn't notice two alternatives that trade places, so each position is pinned
// below as well.
static_assert(std::variant_size_v<CellTypeDesc> == CellType_Count);
static_assert(std::is_same_v<std::variant_alternative_t<CellType_Base, CellTypeDesc>, BaseDesc>);
static_assert(std::is_same_v<std::variant_alternative_t<CellType_Depot, CellTypeDesc>, DepotDesc>);
static_assert(std::is_same_v<std::variant_alternative_t<CellType_Sensor, CellTypeDesc>, SensorDesc>);
static_assert(std::is_same_v<std::variant_alternative_t<CellType_Generator, CellTypeDesc>, GeneratorDesc>);
static_assert(std::is_same_v<std::variant_alternative_t<CellType_Attacker, CellTypeDesc>, AttackerDesc>);
static_assert(std::is_same_v<std::variant_alternative_t<CellType_Injector, CellTypeDesc>, InjectorDesc>);
static_assert(std::is_same_v<std::variant_alternative_t<CellType_Muscle, CellTypeDesc>, MuscleDesc>);
static_assert(std::is_same_v<std::variant_alternative_t<CellType_Defender, CellTypeDesc>, DefenderDesc>);
static_assert(std::is_same_v<std::variant_alternative_t<CellType_Reconnector, CellTypeDesc>, ReconnectorDesc>);
static_assert(std::is_same_v<std::variant_alternative_t<CellType_Detonator, CellTypeDesc>, DetonatorDesc>);
static_assert(std::is_same_v<std::variant_alternative_t<CellType_Digestor, CellTypeDesc>, DigestorDesc>);
static_assert(std::is_same_v<std::variant_alternative_t<CellType_Memory, CellTypeDesc>, MemoryDesc>);
static_assert(std::is_same_v<std::variant_alternative_t<CellType_Communicator, CellTypeDesc>, CommunicatorDesc>);
static_assert(std::is_same_v<std::variant_alternative_t<CellType_Void, CellTypeDesc>, VoidDesc>);
// Mode variants follow the same rule as the cell types: getMode() is compared with constants, so
// the alternative has to sit at the index of its constant.
static_assert(std::is_same_v<std::variant_alternative_t<SensorMode_DetectFreeCell, SensorModeDesc>, DetectFreeCellDesc>);
static_assert(std::is_same_v<std::variant_alternative_t<MuscleMode_ManualCrawling, MuscleModeDesc>, ManualCrawlingDesc>);
static_assert(std::is_same_v<std::variant_alternative_t<MemoryMode_SignalStorage, MemoryModeDesc>, SignalStorageDesc>);
static_assert(std::is_same_v<std::variant_alternative_t<ReconnectorMode_ReconnectCreature, ReconnectorModeDesc>, ReconnectCreatureDesc>);

TEST(ObjectDescTests, defaultObjectIsAReadyBaseCellWithoutConstructor)
{
    ObjectDesc object;
    // getCellRef() throws if the object isn't a cell. A wrong default type would therefore end the
    // test here, before the list below could report it. The reference points into object and stays
    // good as long as _type isn't given another value.
    auto const& cell = object.getCellRef();
    // The vector comparisons check the lengths too: 8 signals and 4 memory values. The setters of
    // NeuralActivityDesc insist on the same two lengths, so a default activity already has the
    // shape that they demand.
    expectAll({
        {"_type is a cell", object.getObjectType() == ObjectType_Cell},
        {"_connections", object._connections.empty()},
        {"_pos", object._pos == RealVector2D{0, 0}},
        {"_vel", object._vel == RealVector2D{0, 0}},
        {"_stiffness", object._stiffness == 1.0f},
        {"_color", object._color == 0},
        {"_isStatic", !object._isStatic},
        {"_sticky", !object._sticky},
        {"cell _usableEnergy", cell._usableEnergy == 100.0f},
        {"cell _rawEnergy", cell._rawEnergy == 0},
        {"cell _frontAngle", !cell._frontAngle.has_value()},
        {"cell _age", cell._age == 0},
        {"cell _cellState", cell._cellState == CellState_Ready},
        {"cell _creatureId", cell._creatureId == 0},
        {"cell indices", cell._nodeIndex == 0 && cell._geneIndex == 0 && cell._constructionId == 0 && cell._concatenationIndex == 0 && cell._branchIndex == 0},
        {"cell type", cell.getCellType() == CellType_Base},
        {"cell _constructor", !cell._constructor.has_value()},
        {"cell _activationTime", cell._activationTime == 0},
        {"cell run-time state",
         cell._lastUpdate == 0 && cell._headUpdateId == 0 && cell._event == 0 && cell._eventCounter == 0 && cell._eventPos == RealVector2D{}
             && cell._highlightIntensity == 0},
        {"cell _headCell", !cell._headCell},
        {"cell _neuralActivity", cell._neuralActivity._signals == std::vector<float>(8, 0.0f) && cell._neuralActivity._memory == std::vector<float>(4, 0.0f)},
    });
}

TEST(ObjectDescTests, objectKindsAndRecordsHaveTheirDefaults)
{
    ConstructorDesc constructor;
    EnergyDesc energy;
    CreatureDesc creature;
    // Solids, fluids and free cells start with an energy of 100, an energy particle with 0. The
    // ids of EnergyDesc and CreatureDesc are left out because a new one is drawn for each object.
    // The row for _mutationState also pins the number 2 behind the constant, since the member is
    // stored as a plain int32_t.
    expectAll({
        {"SolidDesc _energy", SolidDesc()._energy == 100.0f},
        {"FluidDesc", FluidDesc()._energy == 100.0f && FluidDesc()._glow == 0},
        {"FreeCellDesc", FreeCellDesc()._energy == 100.0f && FreeCellDesc()._age == 0},
        {"ConnectionDesc", ConnectionDesc() == ConnectionDesc{0, 0, 0}},
        {"ConstructorDesc _autoTriggerInterval", constructor._autoTriggerInterval == std::optional<int32_t>(100)},
        {"ConstructorDesc _constructionAngle", constructor._constructionAngle == 0},
        {"ConstructorDesc _provideEnergy", constructor._provideEnergy == ProvideEnergy_CellOnly},
        {"ConstructorDesc _reservedEnergy", constructor._reservedEnergy == 0},
        {"ConstructorDesc _separation", !constructor._separation},
        {"ConstructorDesc _numBranches", constructor._numBranches == 1},
        {"ConstructorDesc _numConcatenations", constructor._numConcatenations == 1},
        {"ConstructorDesc _spawningPointId", !constructor._spawningPointId},
        {"ConstructorDesc _geneIndex", constructor._geneIndex == 0},
        {"ConstructorDesc _lastConstructedCellId", !constructor._lastConstructedCellId},
        {"ConstructorDesc _currentOffspring", constructor._currentOffspring == 0},
        {"EnergyDesc", energy._pos == RealVector2D{} && energy._vel == RealVector2D{} && energy._energy == 0 && energy._color == 0},
        {"CreatureDesc _ancestorId", !creature._ancestorId},
        {"CreatureDesc counters", creature._generation == 0 && creature._numCells == 0 && creature._genomeId == 0 && creature._lineageId == 0},
        {"CreatureDesc _mutationState", creature._mutationState == MutationState_Mutated && MutationState_Mutated == 2},
        {"CreatureDesc mutations", creature._accumulatedMutations == 0 && creature._accumulatedMutationsInLineage == 0},
        {"CreatureDesc bookkeeping", creature._headUpdateId == 0 && creature._nextConstructionId == 0},
    });
}

TEST(ObjectDescTests, cellTypesAndModesHaveTheirDefaults)
{
    SensorDesc sensor;
    GeneratorDesc generator;
    MemoryDesc memory;
    AutoBendingDesc autoBending;
    ManualBendingDesc manualBending;
    AngleBendingDesc angleBending;
    AutoCrawlingDesc autoCrawling;
    ManualCrawlingDesc manualCrawling;
    DetectCreatureDesc detectCreature;
    ReconnectCreatureDesc reconnectCreature;
    SignalDelayDesc signalDelay;
    SignalRecorderDesc signalRecorder;
    // These defaults mostly mirror the genome versions, with run-time members added that start
    // empty or at 0, such as _lastMatch, _initialAngle and _ringBufferIndex. The countdown of the
    // detonator is an exception: 60 here, 10 in DetonatorGenomeDesc. In the row for the generator
    // mode, getMode() has to stand before std::get, because && then skips the access if another
    // mode is held; otherwise std::get would throw and no row would be reported.
    expectAll({
        {"DepotDesc", DepotDesc()._storageLimit == 200.0f && DepotDesc()._storedUsableEnergy == 0},
        {"SensorDesc flags", sensor._autoTrigger && sensor._tagForAttackers},
        {"SensorDesc mode", sensor.getMode() == SensorMode_DetectCreature},
        {"SensorDesc ranges", sensor._minRange == 0 && sensor._maxRange == 255},
        {"SensorDesc _lastMatch", !sensor._lastMatch},
        {"GeneratorDesc",
         !generator._additive && generator._minValue == -1.0f && generator._maxValue == 1.0f && generator._timeOffset == 0 && generator._numPulses == 0},
        {"GeneratorDesc mode", generator.getMode() == GeneratorMode_SquareSignal && std::get<SquareSignalDesc>(generator._mode)._period == 100},
        {"SawtoothSignalDesc", SawtoothSignalDesc()._period == 100},
        {"AttackerDesc mode", AttackerDesc().getMode() == AttackerMode_AttackFreeCell},
        {"AttackFreeCellDesc", AttackFreeCellDesc()._restrictToColors == 1023},
        {"InjectorDesc", InjectorDesc()._geneIndex == 0},
        {"MuscleDesc", MuscleDesc().getMode() == MuscleMode_AutoBending && MuscleDesc()._lastMovementX == 0 && MuscleDesc()._lastMovementY == 0},
        {"AutoBendingDesc",
         autoBending._maxAngleDeviation == 0.2f && autoBending._forwardBackwardRatio == 0.8f && !autoBending._initialAngle && autoBending._forward},
        {"ManualBendingDesc",
         manualBending._maxAngleDeviation == 0.2f && manualBending._forwardBackwardRatio == 0.8f && !manualBending._initialAngle
             && manualBending._lastAngleDelta == 0},
        {"AngleBendingDesc", angleBending._maxAngleDeviation == 0.2f && angleBending._attractionRepulsionRatio == 0.8f && !angleBending._initialAngle},
        {"AutoCrawlingDesc",
         autoCrawling._maxDistanceDeviation == 0.8f && autoCrawling._forwardBackwardRatio == 0.8f && !autoCrawling._initialDistance
             && autoCrawling._lastActualDistance == 0 && autoCrawling._forward},
        {"ManualCrawlingDesc",
         manualCrawling._maxDistanceDeviation == 0.8f && manualCrawling._forwardBackwardRatio == 0.8f && !manualCrawling._initialDistance
             && manualCrawling._lastActualDistance == 0 && manualCrawling._lastDistanceDelta == 0},
        {"DefenderDesc", DefenderDesc()._mode == DefenderMode_AntiAttacker},
        {"ReconnectorDesc mode", ReconnectorDesc().getMode() == ReconnectorMode_ReconnectSolid},
        {"ReconnectFreeCellDesc", ReconnectFreeCellDesc()._restrictToColors == 1023},
        {"ReconnectCreatureDesc",
         !reconnectCreature._minNumCells && !reconnectCreature._maxNumCells && reconnectCreature._restrictToColors == 1023
             && reconnectCreature._restrictToLineage == 0},
        {"DetonatorDesc", DetonatorDesc()._state == DetonatorState_Ready && DetonatorDesc()._countdown == 60},
        {"DigestorDesc", DigestorDesc()._rawEnergyConductivity == 0.5f},
        {"MemoryDesc", memory.getMode() == MemoryMode_SignalDelay && memory._signalEntries.empty() && memory._channelBitMask == 65535},
        {"SignalDelayDesc", signalDelay._delay == 10 && signalDelay._numSignalEntriesInitialized == 0 && signalDelay._ringBufferIndex == 0},
        {"SignalRecorderDesc",
         signalRecorder._readOnly && signalRecorder._state == 0 && signalRecorder._numWrittenSignalEntries == 0 && signalRecorder._numReadSignalEntries == 0},
        {"SignalStorageDesc", SignalStorageDesc()._readOnly},
        {"SignalIntegratorDesc", SignalIntegratorDesc()._newSignalWeight == 0.5f},
        {"CommunicatorDesc mode", CommunicatorDesc().getMode() == CommunicatorMode_Sender},
        {"SenderDesc", SenderDesc()._range == 15 && SenderDesc()._oneway},
        {"ReceiverDesc", ReceiverDesc()._restrictToColors == 1023 && ReceiverDesc()._restrictToLineage == 0},
        {"DetectEnergyDesc", DetectEnergyDesc()._minDensity == 0.05f},
        {"DetectFreeCellDesc", DetectFreeCellDesc()._minDensity == 0.05f && DetectFreeCellDesc()._restrictToColors == 1023},
        {"DetectCreatureDesc",
         !detectCreature._minNumCells && !detectCreature._maxNumCells && detectCreature._restrictToColors == 1023 && detectCreature._restrictToLineage == 0},
        {"SensorLastMatchDesc", SensorLastMatchDesc()._creatureIdPart == 0 && SensorLastMatchDesc()._pos == RealVector2D{}},
        {"SignalEntryDesc", SignalEntryDesc()._channels == std::vector<float>(8, 0.0f)},
    });
}

TEST(ObjectDescTests, defaultNetworkPassesTheFirstTwelveInputsThrough)
{
    NeuralNetDesc network;
    // Fatal on purpose: the loops index the weights directly and would read past the end of a
    // shorter vector.
    ASSERT_EQ(NEURAL_NET_OUTPUTS * NEURAL_NET_INPUTS, network._weights.size());
    for (int output = 0; output < NEURAL_NET_OUTPUTS; ++output) {
        // Weights are stored row by row, one row of NEURAL_NET_INPUTS values per output. The 1 of
        // output 2 thus sits at 2 * NEURAL_NET_INPUTS + 2. Inputs beyond the number of outputs
        // never meet input == output and must have weight 0 everywhere.
        for (int input = 0; input < NEURAL_NET_INPUTS; ++input) {
            auto expected = input == output ? 1.0f : 0.0f;
            EXPECT_EQ(expected, network._weights[output * NEURAL_NET_INPUTS + input].toFloat()) << output << ", " << input;
        }
    }
    EXPECT_EQ(std::vector<float>(12, 0.0f), network._biases);
    EXPECT_EQ(std::vector<ActivationFunction>(12, ActivationFunction_Identity), network._activationFunctions);
    EXPECT_EQ((std::vector<float>{1, 0, 0, 0, 0, 0}), network._connectionWeights);
}

TEST(ObjectDescTests, weightConversionRoundsHalfAwayFromZeroAndClamps)
{
    struct WeightCase
    {
        float value;
        int raw;
    };
    // The raw value is the float times 32, rounded. 0.015625 gives 0.5 and becomes 1, its negative
    // becomes -1, and 0.0078125 gives 0.25 and becomes 0. 3.96875 hits 127 exactly and -4 hits
    // -128. 10 would give 320, which must stop at 127; cut down to eight bits it would turn into
    // 64, that is a weight of 2.
    for (auto const& [value, raw] : std::vector<WeightCase>{
             {0.015625f, 1},
             {-0.015625f, -1},
             {0.0078125f, 0},
             {1.0f, 32},
             {-1.0f, -32},
             {3.96875f, 127},
             {-4.0f, -128},
             {10.0f, 127},
             {-10.0f, -128},
             {0.0f, 0},
         }) {
        EXPECT_EQ(raw, NeuralNetWeight::fromFloat(value).getRaw()) << value;
    }
    // The way back divides by 32: -16 / 32 = -0.5, without rounding.
    EXPECT_EQ(-0.5f, NeuralNetWeight::fromRaw(-16).toFloat());
}

TEST(ObjectDescTests, constructionDrawsIdsOnlyWhenAsked)
{
    // The default constructor must act like the one with true and draw an id.
    ObjectDesc first;
    ObjectDesc second(true);
    EXPECT_NE(first._id, second._id);
    EXPECT_NE(EnergyDesc()._id, EnergyDesc()._id);
    EXPECT_NE(CreatureDesc()._id, CreatureDesc()._id);

    // Ids are drawn in steps of one, so two neighboring draws prove that the constructor in
    // between took none. Nothing else may draw an id between these lines. The undrawn id is 0.
    auto before = NumberGenerator::get().createObjectId();
    ObjectDesc withoutId(false);
    auto after = NumberGenerator::get().createObjectId();
    EXPECT_EQ(0, withoutId._id);
    EXPECT_EQ(before + 1, after);
}

TEST(ObjectDescTests, chosenIdsAreNeverHandedOutAgain)
{
    // Far enough ahead that the few ids drawn by the temporaries below can't reach it. If id()
    // didn't push the generator past the chosen value, the next draw would still be close to the
    // first one and below base.
    auto base = NumberGenerator::get().createObjectId() + 1000;

    auto object = ObjectDesc().id(base);
    EXPECT_EQ(base, object._id);
    EXPECT_GT(NumberGenerator::get().createObjectId(), base);

    // The generator now stands just behind base, so base + 1000 is again well ahead and tests the
    // same for EnergyDesc.
    auto energy = EnergyDesc().id(base + 1000);
    EXPECT_EQ(base + 1000, energy._id);
    EXPECT_GT(NumberGenerator::get().createObjectId(), base + 1000);
}

TEST(ObjectDescTests, typedAccessFollowsTheHeldAlternative)
{
    ObjectDesc object;
    object._type = FluidDesc{._energy = 5.0f, ._glow = 1.0f};
    EXPECT_EQ(ObjectType_Fluid, object.getObjectType());
    EXPECT_EQ(5.0f, object.getFluidRef()._energy);
    // Asking for the wrong kind must throw instead of handing out a reference to something else.
    // This is the exception of std::get, not a KivoException.
    EXPECT_THROW(object.getCellRef(), std::bad_variant_access);
    EXPECT_THROW(object.getSolidRef(), std::bad_variant_access);

    object._type = FreeCellDesc();
    EXPECT_EQ(ObjectType_FreeCell, object.getObjectType());
    // The accessor returns a reference into _type, so a write through it must be visible there and
    // not end in a copy.
    object.getFreeCellRef()._age = 7;
    EXPECT_EQ(7, std::get<FreeCellDesc>(object._type)._age);

    CellDesc cell;
    cell._cellType = DetonatorDesc();
    EXPECT_EQ(CellType_Detonator, cell.getCellType());
    cell._cellType = VoidDesc();
    EXPECT_EQ(CellType_Void, cell.getCellType());
}

TEST(ObjectDescTests, variantsWithoutAlternativeFailTheCheck)
{
    ObjectDesc object;
    // The object already holds a cell, but emplace still destroys it and builds a new one, so
    // naming the same alternative works. Afterwards index() is variant_npos, which is no object
    // type, so getObjectType() has to fail instead of returning it.
    makeValueless<CellDesc>(object._type);
    EXPECT_EQ("CHECK failed with expression: false", checkMessageOf([&] { object.getObjectType(); }));

    CellDesc cell;
    // Here the variant holds a BaseDesc and loses it on the attempt to switch to MemoryDesc.
    makeValueless<MemoryDesc>(cell._cellType);
    EXPECT_EQ("CHECK failed with expression: false", checkMessageOf([&] { cell.getCellType(); }));
}

TEST(ObjectDescTests, isConnectedToLooksAtThePartnerIds)
{
    ObjectDesc object;
    object._connections = {
        ConnectionDesc{._objectId = 4, ._distance = 1, ._angleFromPrevious = 180}, ConnectionDesc{._objectId = 9, ._distance = 1, ._angleFromPrevious = 180}};
    EXPECT_TRUE(object.isConnectedTo(9));
    EXPECT_FALSE(object.isConnectedTo(5));
    // An object without connections is connected to nothing, not even to id 0, which is the
    // default partner id of a ConnectionDesc.
    EXPECT_FALSE(ObjectDesc().isConnectedTo(0));
}

TEST(ObjectDescTests, neuralActivitySettersRejectWrongLengthsAndKeepOldValues)
{
    struct SetterCase
    {
        size_t size;
        bool forSignals;
        std::string message;
    };
    // Lengths one below and one above the right ones, 8 for signals and 4 for memory. The message
    // contains the checked expression as text, so renaming the parameter or a constant in the
    // setter changes it.
    for (auto const& [size, forSignals, message] : std::vector<SetterCase>{
             {7, true, "CHECK failed with expression: value.size() == STANDARD_NEURONS_PER_CELL"},
             {9, true, "CHECK failed with expression: value.size() == STANDARD_NEURONS_PER_CELL"},
             {3, false, "CHECK failed with expression: value.size() == MEMORY_NEURONS_PER_CELL"},
             {5, false, "CHECK failed with expression: value.size() == MEMORY_NEURONS_PER_CELL"},
         }) {
        NeuralActivityDesc activity;
        // Values other than the default 0 make sure that a setter which cleared the vector before
        // its check would be noticed.
        activity._signals[0] = 0.5f;
        activity._memory[0] = 0.25f;
        auto before = activity;
        std::vector<float> values(size, 1.0f);
        auto actualMessage = checkMessageOf([&] { forSignals ? activity.setSignals(values) : activity.setMemory(values); });
        EXPECT_EQ(message, actualMessage) << size;
        EXPECT_EQ(before, activity) << size;
    }

    // The setters can be chained, and the result must carry the values of both calls.
    auto activity = NeuralActivityDesc().setSignals(std::vector<float>(8, 2.0f)).setMemory(std::vector<float>(4, 3.0f));
    EXPECT_EQ(std::vector<float>(8, 2.0f), activity._signals);
    EXPECT_EQ(std::vector<float>(4, 3.0f), activity._memory);
}

TEST(ObjectDescTests, equalityIsMemberWiseAndNaNIsNeverEqual)
{
    ObjectDesc object;
    auto copy = object;
    EXPECT_EQ(object, copy);

    // Weight 5 is 0 in the default network, so 0.5 is a real change deep inside the cell.
    copy.getCellRef()._neuralNetwork._weights[5] = NeuralNetWeight::fromFloat(0.5f);
    EXPECT_NE(object, copy);

    // Takes back the changed weight, which would otherwise make the objects unequal on its own.
    copy = object;
    SensorDesc detectSolid;
    detectSolid._mode = DetectSolidDesc();
    copy.getCellRef()._cellType = detectSolid;
    auto other = object;
    SensorDesc detectEnergy;
    detectEnergy._mode = DetectEnergyDesc();
    other.getCellRef()._cellType = detectEnergy;
    // Both sensors agree in their plain members and differ in the held mode alone, which is enough
    // for a variant to be unequal.
    EXPECT_NE(copy, other);

    // NaN differs from itself, and the optional compares the values it holds. An object with such
    // a front angle is therefore unequal even to its own copy, so a comparison can't be used to
    // confirm that it was copied or restored unchanged.
    object.getCellRef()._frontAngle = std::numeric_limits<float>::quiet_NaN();
    auto nanCopy = object;
    EXPECT_NE(object, nanCopy);
}

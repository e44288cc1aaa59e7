/*
 * Brings the numbers and codes of genomes and of single objects into fixed ranges, and repairs the
 * structural problems that a gene graph analysis reports for a genome. correctGenome walks genes
 * and nodes, correctObject handles one object, its creature and its cell. Both end in the same
 * templates, which take the cell's and the genome node's version of a record alike and receive a
 * CorrectionRules value where the two need different bounds. Corrections work in place and keep no
 * state, but inside a record the order matters wherever one corrected field bounds the next.
 * fixGenomeIssues is separate: it edits the reported nodes first and drops whole genes last.
 */
#include "DescValidationService.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "Base/Math.h"
#include "Data/Description/GeneGraphAnalysis.h"

#include "GenomeDescEditService.h"

namespace
{
    // Ten set bits, one for each of the color indices 0 to 9 that nodes and objects may have.
    constexpr int32_t AllColors = 1023;
    constexpr size_t MaxSignalEntries = 32;

    // Genomes and objects treat a few fields differently; everything else shares the rules below.
    struct CorrectionRules
    {
        // The two ways differ for values outside 0 to 1023: 1025 becomes 1 when masked but 1023
        // when clamped, and -1 becomes 1023 when masked but 0 when clamped.
        bool maskColorSets = false;                     // objects keep the low ten bits, genomes clamp
        // Empty means that there is no upper bound; the lower bound of 0 holds in either case.
        std::optional<int32_t> maxReconnectorNumCells;  // bounded in genomes only
        ProvideEnergy maxProvideEnergy = ProvideEnergy_TransitiveCells;
    };
    // correctGenomeCodes reads its energy bound from here too, so a change reaches both genome
    // corrections.
    CorrectionRules const GenomeRules{.maskColorSets = false, .maxReconnectorNumCells = 100, .maxProvideEnergy = ProvideEnergy_TransitiveCells};
    // Objects may hold ProvideEnergy_Free, which createSeed gives to a seed's constructor on
    // request; the genome rules stop at ProvideEnergy_TransitiveCells.
    CorrectionRules const ObjectRules{.maskColorSets = true, .maxReconnectorNumCells = std::nullopt, .maxProvideEnergy = ProvideEnergy_Free};

    // All three arguments share one type T, so callers cast enumerators and sizes to the field's
    // type. std::clamp is undefined for min > max, so a bound taken from another field must be
    // corrected before it is used here.
    template <typename T>
    void clampInto(T& value, T min, T max)
    {
        value = std::clamp(value, min, max);
    }

    template <typename T>
    void atLeast(T& value, T min)
    {
        value = std::max(value, min);
    }

    template <typename T>
    void atMost(T& value, T max)
    {
        value = std::min(value, max);
    }

    // An empty optional stays empty, because "not set" is a value of its own and must not turn
    // into the minimum.
    void atLeastWhenSet(std::optional<int32_t>& value, int32_t min)
    {
        if (value.has_value()) {
            atLeast(*value, min);
        }
    }

    // Corrects a bit set of colors; which of the two ways applies depends on whether the set
    // belongs to an object or to a genome.
    void correctColorSet(int32_t& colors, CorrectionRules const& rules)
    {
        if (rules.maskColorSets) {
            colors &= AllColors;
        } else {
            clampInto(colors, 0, AllColors);
        }
    }

    // The restriction is a code with the three values 0, 1 and 2; a larger one becomes 2 and a
    // negative one 0.
    void correctLineageRestriction(int32_t& restriction)
    {
        clampInto(restriction, 0, 2);
    }

    // Sorts each rate under one of two bounds: probabilities end in 0 to 1, sigmas only have to be
    // finite and not negative. A newly added rate needs its own line or list entry here, since
    // nothing finds the fields by itself.
    void correctMutationRates(MutationRatesDesc& rates)
    {
        auto probability = [](float& value) { clampInto(value, 0.0f, 1.0f); };
        // A sigma beyond the largest float (1e39 read as a float) is an infinity, which no rate may hold.
        auto sigma = [](float& value) { clampInto(value, 0.0f, std::numeric_limits<float>::max()); };

        // The lists hold pointers so that the loops change the rates themselves; a list of the
        // records would hold copies.
        for (auto* neuron : {&rates._neuronMutation1, &rates._neuronMutation2}) {
            probability(neuron->_nodeProbability);
            sigma(neuron->_weightChangeSigma);
            sigma(neuron->_biasChangeSigma);
            probability(neuron->_actfnChangeProbability);
        }
        for (auto* connection : {&rates._connectionMutation1, &rates._connectionMutation2}) {
            probability(connection->_nodeProbability);
            sigma(connection->_valueChangeSigma);
        }
        // For these and the two following groups the value change sigma is held to 0 to 1 like a
        // probability, while the neuron and connection sigmas above may grow up to the largest
        // float.
        for (auto* properties : {&rates._cellTypePropertiesMutation1, &rates._cellTypePropertiesMutation2}) {
            probability(properties->_nodeProbability);
            probability(properties->_valueChangeSigma);
            probability(properties->_enumChangeProbability);
        }
        for (auto* geometry : {&rates._geometryMutation1, &rates._geometryMutation2}) {
            probability(geometry->_geneProbability);
            probability(geometry->_valueChangeSigma);
            probability(geometry->_enumChangeProbability);
        }
        for (auto* constructor : {&rates._constructorMutation1, &rates._constructorMutation2}) {
            probability(constructor->_nodeProbability);
            probability(constructor->_valueChangeSigma);
            probability(constructor->_enumChangeProbability);
            probability(constructor->_constructorToggleProbability);
        }
        probability(rates._cellTypeModeMutation._nodeProbability);
        probability(rates._cellTypeMutation._nodeProbability);
        probability(rates._customizationMutation._genomeProbability);
        probability(rates._customizationMutation._nodeProbability);
        probability(rates._voidMutation._nodeProbability);
        probability(rates._addNodeMutation._nodeProbability);
        probability(rates._deleteNodeMutation._nodeProbability);
        for (auto* value :
             {&rates._extendGeneMutation._geneProbability,
              &rates._trimGeneMutation._geneProbability,
              &rates._copyNodeSectionMutation._geneProbability,
              &rates._moveNodeSectionMutation._geneProbability,
              &rates._rollOutGeneMutation._geneProbability,
              &rates._compactGeneMutation._geneProbability,
              &rates._addGeneMutation._geneProbability,
              &rates._duplicateGeneMutation._geneProbability,
              &rates._deleteGeneMutation._geneProbability,
              &rates._swapGeneMutation._geneProbability}) {
            probability(*value);
        }
    }

    // The network records of cells and of genome nodes have the same layout.
    template <typename NeuralNet>
    void correctActivationFunctions(NeuralNet& neuralNet)
    {
        // Only codes above ActivationFunction_Mod change. The cast gives both arguments the same
        // type, which atMost needs to deduce T.
        for (auto& activationFunction : neuralNet._activationFunctions) {
            atMost(activationFunction, static_cast<ActivationFunction>(ActivationFunction_Mod));
        }
    }

    template <typename NeuralNet>
    void correctNeuralNetwork(NeuralNet& neuralNet)
    {
        correctActivationFunctions(neuralNet);
        // Biases may reach twice as far as weights: a value of 1.7 stays as a bias but becomes 1
        // as a weight.
        for (auto& bias : neuralNet._biases) {
            clampInto(bias, -2.0f, 2.0f);
        }
        for (auto& weight : neuralNet._connectionWeights) {
            clampInto(weight, -1.0f, 1.0f);
        }
    }

    // The mode variants of cells and genome nodes hold their alternatives in the same order, so the mode
    // enumerations index both.
    template <typename Sensor>
    void correctSensor(Sensor& sensor, CorrectionRules const& rules)
    {
        // The maximum has to come first because it is the upper bound for the minimum. With a
        // maximum of -5 and a minimum of 10, the maximum becomes 0 and then the minimum 0; in the
        // other order the clamp could get a negative upper bound.
        clampInto(sensor._maxRange, 0, 512);
        clampInto(sensor._minRange, 0, sensor._maxRange);
        switch (sensor.getMode()) {
        case SensorMode_DetectEnergy:
            // This density has no upper bound, unlike the one for free cells, which ends at 1.
            atLeast(std::get<SensorMode_DetectEnergy>(sensor._mode)._minDensity, 0.0f);
            break;
        case SensorMode_DetectFreeCell: {
            auto& mode = std::get<SensorMode_DetectFreeCell>(sensor._mode);
            clampInto(mode._minDensity, 0.0f, 1.0f);
            correctColorSet(mode._restrictToColors, rules);
        } break;
        case SensorMode_DetectCreature: {
            auto& mode = std::get<SensorMode_DetectCreature>(sensor._mode);
            // Both cell counts are optional and are corrected independently of each other; an
            // empty one remains empty.
            atLeastWhenSet(mode._minNumCells, 0);
            atLeastWhenSet(mode._maxNumCells, 0);
            correctColorSet(mode._restrictToColors, rules);
            correctLineageRestriction(mode._restrictToLineage);
        } break;
        default:
            break;
        }
    }

    template <typename Generator>
    void correctGenerator(Generator& generator)
    {
        // Clamping both ends before comparing them keeps the swap inside the range: a minimum of 3
        // and a maximum of -1 become 2 and -1, then -1 and 2. Afterwards the minimum is never
        // above the maximum.
        clampInto(generator._minValue, -2.0f, 2.0f);
        clampInto(generator._maxValue, -2.0f, 2.0f);
        if (generator._maxValue < generator._minValue) {
            std::swap(generator._minValue, generator._maxValue);
        }
        atLeast(generator._timeOffset, 0);
        // The visitor runs on whichever mode is active, so each generator mode must have a
        // _period; a mode without one would not compile.
        std::visit([](auto& mode) { atLeast(mode._period, 1); }, generator._mode);
    }

    template <typename Attacker>
    void correctAttacker(Attacker& attacker, CorrectionRules const& rules)
    {
        if (attacker.getMode() == AttackerMode_AttackFreeCell) {
            correctColorSet(std::get<AttackerMode_AttackFreeCell>(attacker._mode)._restrictToColors, rules);
        }
    }

    template <typename Muscle>
    void correctMuscle(Muscle& muscle)
    {
        std::visit(
            [](auto& mode) {
                // The modes have different fields, so each check asks at compile time whether the
                // active alternative has the field. A mode with none of the four is left as it is.
                // Renaming a field in a mode removes its clamp without a compile error, so the
                // name has to be changed here as well.
                if constexpr (requires { mode._maxAngleDeviation; }) {
                    clampInto(mode._maxAngleDeviation, 0.0f, 1.0f);
                }
                if constexpr (requires { mode._maxDistanceDeviation; }) {
                    clampInto(mode._maxDistanceDeviation, 0.0f, 1.0f);
                }
                if constexpr (requires { mode._forwardBackwardRatio; }) {
                    clampInto(mode._forwardBackwardRatio, 0.0f, 1.0f);
                }
                if constexpr (requires { mode._attractionRepulsionRatio; }) {
                    clampInto(mode._attractionRepulsionRatio, 0.0f, 1.0f);
                }
            },
            muscle._mode);
    }

    template <typename Defender>
    void correctDefender(Defender& defender)
    {
        // Each input maps to one of the two modes: 7 becomes DefenderMode_AntiInjector, 0 and -1
        // become DefenderMode_AntiAttacker.
        defender._mode = defender._mode > 0 ? DefenderMode_AntiInjector : DefenderMode_AntiAttacker;
    }

    template <typename Reconnector>
    void correctReconnector(Reconnector& reconnector, CorrectionRules const& rules)
    {
        switch (reconnector.getMode()) {
        case ReconnectorMode_ReconnectFreeCell:
            correctColorSet(std::get<ReconnectorMode_ReconnectFreeCell>(reconnector._mode)._restrictToColors, rules);
            break;
        case ReconnectorMode_ReconnectCreature: {
            auto& mode = std::get<ReconnectorMode_ReconnectCreature>(reconnector._mode);
            // The pointers lead to optionals, hence the double dereference below. A count of 250
            // becomes 100 under the genome rules and stays 250 under the object rules; -4 becomes
            // 0 under both.
            for (auto* numCells : {&mode._minNumCells, &mode._maxNumCells}) {
                if (!numCells->has_value()) {
                    continue;
                }
                if (rules.maxReconnectorNumCells.has_value()) {
                    clampInto(**numCells, 0, *rules.maxReconnectorNumCells);
                } else {
                    atLeast(**numCells, 0);
                }
            }
            correctColorSet(mode._restrictToColors, rules);
            correctLineageRestriction(mode._restrictToLineage);
        } break;
        default:
            break;
        }
    }

    template <typename Memory>
    void correctMemory(Memory& memory)
    {
        switch (memory.getMode()) {
        case MemoryMode_SignalDelay:
            // A delay ends at 32, the same number as MaxSignalEntries, the most signal entries
            // that a memory keeps.
            clampInto(std::get<MemoryMode_SignalDelay>(memory._mode)._delay, 0, 32);
            break;
        case MemoryMode_SignalRecorder:
            clampInto(std::get<MemoryMode_SignalRecorder>(memory._mode)._numWrittenSignalEntries, 0, static_cast<int32_t>(memory._signalEntries.size()));
            break;
        case MemoryMode_SignalIntegrator:
            clampInto(std::get<MemoryMode_SignalIntegrator>(memory._mode)._newSignalWeight, 0.0f, 1.0f);
            break;
        default:
            break;
        }
        // Surplus entries are cut off at the end, so the first 32 stay; shorter lists are not
        // filled up.
        if (memory._signalEntries.size() > MaxSignalEntries) {
            memory._signalEntries.resize(MaxSignalEntries);
        }
    }

    template <typename Communicator>
    void correctCommunicator(Communicator& communicator, CorrectionRules const& rules)
    {
        // Anything but a sender is taken as a receiver, and std::get throws if it is not one. A
        // third communicator mode would need its own branch here.
        if (communicator.getMode() == CommunicatorMode_Sender) {
            clampInto(std::get<CommunicatorMode_Sender>(communicator._mode)._range, 0, 20);
        } else {
            auto& mode = std::get<CommunicatorMode_Receiver>(communicator._mode);
            correctColorSet(mode._restrictToColors, rules);
            correctLineageRestriction(mode._restrictToLineage);
        }
    }

    // Shared by the cells' and the genome nodes' cell types; the Depot, Digestor and Void rules differ and are
    // handled by the callers.
    template <typename CellTypeVariant>
    void correctCommonCellType(CellTypeVariant& cellType, CellType type, CorrectionRules const& rules)
    {
        // The enumerators serve as variant indices in std::get, so type must be the index of the
        // alternative that cellType holds at the moment; otherwise std::get throws
        // std::bad_variant_access. Types without a case pass unchanged.
        switch (type) {
        case CellType_Sensor:
            correctSensor(std::get<CellType_Sensor>(cellType), rules);
            break;
        case CellType_Generator:
            correctGenerator(std::get<CellType_Generator>(cellType));
            break;
        case CellType_Attacker:
            correctAttacker(std::get<CellType_Attacker>(cellType), rules);
            break;
        case CellType_Injector:
            atLeast(std::get<CellType_Injector>(cellType)._geneIndex, 0);
            break;
        case CellType_Muscle:
            correctMuscle(std::get<CellType_Muscle>(cellType));
            break;
        case CellType_Defender:
            correctDefender(std::get<CellType_Defender>(cellType));
            break;
        case CellType_Reconnector:
            correctReconnector(std::get<CellType_Reconnector>(cellType), rules);
            break;
        case CellType_Detonator:
            atLeast(std::get<CellType_Detonator>(cellType)._countdown, 1);
            break;
        case CellType_Memory:
            correctMemory(std::get<CellType_Memory>(cellType));
            break;
        case CellType_Communicator:
            correctCommunicator(std::get<CellType_Communicator>(cellType), rules);
            break;
        default:
            break;
        }
    }

    // Works on a cell's constructor and on a genome node's. The gene index is only kept from being
    // negative; whether such a gene exists is not checked here, as the genome is not at hand.
    template <typename Constructor>
    void correctConstructor(Constructor& constructor, CorrectionRules const& rules)
    {
        atLeastWhenSet(constructor._autoTriggerInterval, 1);
        atLeast(constructor._geneIndex, 0);
        atMost(constructor._provideEnergy, rules.maxProvideEnergy);
        // Compiled only for constructor types that have this field, which lets both kinds share
        // the function.
        if constexpr (requires { constructor._reservedEnergy; }) {
            atLeast(constructor._reservedEnergy, 0.0f);
        }
        clampInto(constructor._numBranches, 1, 6);
        atLeast(constructor._numConcatenations, 1);
        // The angle is clamped, not wrapped: 190 becomes 180, not -170.
        clampInto(constructor._constructionAngle, -180.0f, 180.0f);
    }

    // Color and network are corrected for each node, even a void one. The type decides the rest,
    // and the constructor comes last because a void node may lose it first.
    void correctNode(NodeDesc& node, bool homogeneousGene)
    {
        clampInto(node._color, 0, 9);
        correctNeuralNetwork(node._neuralNetwork);
        auto const cellType = node.getCellType();
        switch (cellType) {
        case CellType_Depot:
            clampInto(std::get<DepotGenomeDesc>(node._cellType)._storageLimit, 0.0f, 1000.0f);
            break;
        case CellType_Digestor:
            clampInto(std::get<DigestorGenomeDesc>(node._cellType)._rawEnergyConductivity, 0.0f, 1.0f);
            break;
        case CellType_Void:
            // In a homogeneous gene the cells are built with node 0's type, so the constructor stays meaningful.
            if (!homogeneousGene) {
                node._constructor.reset();
                return;
            }
            break;
        default:
            correctCommonCellType(node._cellType, cellType, GenomeRules);
            break;
        }
        if (node._constructor.has_value()) {
            correctConstructor(*node._constructor, GenomeRules);
        }
    }

    // Same order as correctNode, with the object rules. The color is missing here because it
    // belongs to the object and correctObject corrects it.
    void correctCell(CellDesc& cell)
    {
        atLeast(cell._usableEnergy, 0.0f);
        atLeast(cell._rawEnergy, 0.0f);
        atLeast(cell._age, 0);
        correctNeuralNetwork(cell._neuralNetwork);
        auto const cellType = cell.getCellType();
        switch (cellType) {
        case CellType_Depot: {
            auto& depot = std::get<DepotDesc>(cell._cellType);
            // The limit has to be final before it bounds the stored energy: a limit of 1500 with
            // 1200 stored becomes 1000 and 1000.
            clampInto(depot._storageLimit, 0.0f, 1000.0f);
            clampInto(depot._storedUsableEnergy, 0.0f, depot._storageLimit);
        } break;
        case CellType_Void:
            // A void cell loses its constructor without exception; the allowance for homogeneous
            // genes exists only for genome nodes.
            cell._constructor.reset();
            return;
        default:
            correctCommonCellType(cell._cellType, cellType, ObjectRules);
            break;
        }
        if (cell._constructor.has_value()) {
            correctConstructor(*cell._constructor, ObjectRules);
        }
    }
}

DescValidationService& DescValidationService::get()
{
    static DescValidationService instance;
    return instance;
}

void DescValidationService::correctGenome(GenomeDesc& genome) const
{
    // An angle is periodic, so it goes through normalizedAngle with -180 as the base instead of
    // being cut off at a bound.
    genome._frontAngle = Math::normalizedAngle(genome._frontAngle, -180.0f);
    correctMutationRates(genome._mutationRates);
    for (auto& gene : genome._genes) {
        // A gene's stiffness has a lower bound above zero and no upper one, whereas correctObject
        // holds an object's stiffness to 0 to 1.
        atLeast(gene._stiffness, 0.05f);
        clampInto(gene._connectionDistance, 0.5f, 1.5f);
        clampInto(gene._shape, static_cast<GeneShape>(GeneShape_Segment), static_cast<GeneShape>(GeneShape_Zigzag));
        for (auto& node : gene._nodes) {
            correctNode(node, gene._homogeneousCellType);
        }
    }
}

void DescValidationService::correctGenomeCodes(GenomeDesc& genome) const
{
    for (auto& gene : genome._genes) {
        for (auto& node : gene._nodes) {
            // Shares the helper with correctNode, so both ways into a genome agree on the highest
            // code. Biases, weights and everything else out of range stay as they are, and void
            // nodes keep their constructors.
            correctActivationFunctions(node._neuralNetwork);
            if (node._constructor.has_value()) {
                atMost(node._constructor->_provideEnergy, GenomeRules.maxProvideEnergy);
            }
        }
    }
}

void DescValidationService::correctObject(ObjectEntityDesc& entity) const
{
    auto& object = entity._object;
    clampInto(object._stiffness, 0.0f, 1.0f);
    clampInto(object._color, 0, 9);
    if (entity._creature.has_value()) {
        auto& creature = *entity._creature;
        atLeast(creature._lineageId, 0);
        atLeast(creature._accumulatedMutations, 0.0f);
        atLeast(creature._accumulatedMutationsInLineage, 0.0f);
    }
    // getCellRef is meant for cells, so the type is checked first; other objects are done after
    // stiffness, color and creature.
    if (object.getObjectType() == ObjectType_Cell) {
        correctCell(object.getCellRef());
    }
}

std::vector<GenomeIssue> DescValidationService::getGenomeIssues(GenomeDesc const& genome) const
{
    GeneGraphAnalysis analysis(genome);
    return analysis.getIssues();
}

std::map<int32_t, int32_t> DescValidationService::fixGenomeIssues(GenomeDesc& genome) const
{
    // The issues address genes and nodes by their index in the genome as it is now. The loop
    // therefore changes nodes only in place, and genes are removed after it; removing one earlier
    // would make the remaining indices point at other genes.
    auto const issues = getGenomeIssues(genome);
    for (auto const& issue : issues) {
        auto& gene = genome._genes.at(issue._geneIndex);
        // The listed nodes are turned into void nodes without a constructor, whatever the issue's
        // type; the single node below is treated according to the type.
        for (auto const& nodeIndex : issue._nodeIndices) {
            auto& node = gene._nodes.at(nodeIndex);
            node._cellType = VoidGenomeDesc();
            node._constructor.reset();
        }
        // Such an issue has no single node to repair; it may still name genes to be removed, which
        // are collected from all issues at the end.
        if (!issue._nodeIndex.has_value()) {
            continue;
        }
        auto& node = gene._nodes.at(*issue._nodeIndex);
        switch (issue._type) {
        case GenomeIssueType_VoidNodeAtGeneBoundary:
            node._cellType = BaseGenomeDesc();
            break;
        case GenomeIssueType_CycleAvoidingRootGene:
        case GenomeIssueType_ConstructsRemovedGene:
            node._constructor.reset();
            break;
        case GenomeIssueType_TooManyGenesWithSeparation:
            if (node._constructor.has_value()) {
                node._constructor->_separation = false;
            }
            break;
        default:
            break;
        }
    }
    // Also redirects the references of the surviving genes to their new indices, so callers need
    // the returned map only for gene indices that they keep outside the genome.
    return GenomeDescEditService::get().removeGenes(genome, getRemovedGenes(issues));
}

/*
 * Turns a genome into one 64-bit number from the bottom up: scalars are hashed by the h helpers,
 * nodes fold their parts together, genes fold their nodes, and calcGenomeHash folds the genes and
 * the genome-wide settings. The fold depends on order, so each function below fixes a sequence of
 * fields. The helpers are pure functions without shared state; only a local Combiner carries the
 * running seed. A value may be added here only if the equality of the descriptors compares it too,
 * otherwise two equal genomes could get different hashes. Leaving a value out merely costs
 * additional collisions.
 */
#include "GenomeDescHash.h"

#include <bit>
#include <cstring>
#include <optional>
#include <type_traits>
#include <variant>

namespace
{
    // FNV-1a over the value's bytes in memory order.
    template <typename T>
    uint64_t hashBytes(T const& value)
    {
        // The bytes are copied out with memcpy, which is defined only for trivially copyable
        // types. A string or vector would have its pointers hashed instead of its content, so this
        // stops it at compile time.
        static_assert(std::is_trivially_copyable_v<T>);
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        // Each byte is xored in before the multiplication, so the order of the bytes matters. The
        // product wraps modulo 2^64, which is well defined for unsigned integers. Because the
        // bytes are read in memory order, the result depends on the byte order of the machine.
        uint64_t result = 0xcbf29ce484222325ull;
        for (auto byte : bytes) {
            result ^= byte;
            result *= 0x100000001b3ull;
        }
        return result;
    }

    // Goes through uint8_t, so true hashes like the byte 1. A plain int argument matches neither
    // h8 overload better than the other and does not compile, so callers have to hold a bool or a
    // uint8_t.
    uint64_t h8(bool value)
    {
        return hashBytes(static_cast<uint8_t>(value));
    }

    uint64_t h8(uint8_t value)
    {
        return hashBytes(value);
    }

    // The width takes part in the result: 1 as two bytes runs through two rounds of the loop and
    // gives another hash than 1 as a single byte.
    uint64_t h16(uint16_t value)
    {
        return hashBytes(value);
    }

    uint64_t h32(int32_t value)
    {
        return hashBytes(value);
    }

    // Both zeros hash alike.
    uint64_t hf(float value)
    {
        // -0.0f and 0.0f compare equal but differ in their sign bit. Without this replacement two
        // genomes that operator== treats as equal could hash differently. A NaN fails the
        // comparison and is hashed with its own bytes.
        return hashBytes(value == 0.0f ? 0.0f : value);
    }

    // Mostly takes the finished hash of a nested part, which is mixed once more before it enters
    // the hash of the enclosing part.
    uint64_t h64(uint64_t value)
    {
        return hashBytes(value);
    }

    // An empty optional hashes like the value -1.
    uint64_t hopt(std::optional<int32_t> const& value)
    {
        // An empty optional and a stored -1 therefore collide, which the final equality check has
        // to sort out.
        return h32(value.value_or(-1));
    }

    // hash_combine with the 32-bit golden-ratio constant.
    uint64_t combine(uint64_t seed, uint64_t hash)
    {
        // The shifted copies of the seed make the result depend on the order of the calls. The
        // constant lets even a zero hash leave a trace: combine(0, 0) gives 0x9e3779b9, so an
        // added part with hash 0 still differs from no part at all.
        return seed ^ (hash + 0x9e3779b9ull + (seed << 6) + (seed >> 2));
    }

    // Folds combine over the added hashes, starting with seed 0.
    class Combiner
    {
    public:
        // Returns the combiner itself so that calls can be chained; they take effect from left to
        // right.
        Combiner& add(uint64_t hash)
        {
            _seed = combine(_seed, hash);
            return *this;
        }
        uint64_t result() const { return _seed; }

    private:
        uint64_t _seed = 0;
    };

    // Expects finished hashes, not raw values: a raw integer would be converted silently and enter
    // the seed unmixed. The comma fold adds the arguments from left to right, so their order in
    // the call is part of the result.
    template <typename... Hashes>
    uint64_t combineAll(Hashes... hashes)
    {
        Combiner combiner;
        (combiner.add(hashes), ...);
        return combiner.result();
    }

    // The three sequences run into one seed without separators, so a value counts by its position
    // in the whole run.
    uint64_t hashNeuralNet(NeuralNetGenomeDesc const& neuralNet)
    {
        Combiner combiner;
        for (auto bias : neuralNet._biases) {
            combiner.add(hf(bias));
        }
        for (auto activationFunction : neuralNet._activationFunctions) {
            combiner.add(h32(static_cast<int32_t>(activationFunction)));
        }
        for (auto weight : neuralNet._connectionWeights) {
            combiner.add(hf(weight));
        }
        return combiner.result();
    }

    // The order of the arguments is part of the hash. Swapping the values of _numBranches and
    // _numConcatenations, for example from 2 and 3 to 3 and 2, feeds the same two hashes in
    // another order and thus leads to another seed.
    uint64_t hashConstructor(ConstructorGenomeDesc const& constructor)
    {
        return combineAll(
            hopt(constructor._autoTriggerInterval),
            h32(constructor._geneIndex),
            h8(constructor._provideEnergy),
            h8(constructor._separation),
            h32(constructor._numBranches),
            h32(constructor._numConcatenations));
    }

    uint64_t hashSensor(SensorGenomeDesc const& sensor)
    {
        Combiner combiner;
        // The index of the active mode is added before the mode's own values. It keeps modes apart
        // that have no branch below, and also modes that start with the same kind of value, such
        // as the two with a _minDensity.
        combiner.add(h8(sensor._autoTrigger))
            .add(h8(sensor._tagForAttackers))
            .add(h32(sensor._minRange))
            .add(h32(sensor._maxRange))
            .add(h32(static_cast<int32_t>(sensor._mode.index())));
        // The lambda is instantiated for each alternative, and if constexpr discards the branches
        // whose members that alternative lacks. A mode that matches no branch adds nothing beyond
        // its index.
        std::visit(
            [&](auto const& mode) {
                using Mode = std::decay_t<decltype(mode)>;
                if constexpr (std::is_same_v<Mode, DetectEnergyGenomeDesc>) {
                    combiner.add(hf(mode._minDensity));
                } else if constexpr (std::is_same_v<Mode, DetectFreeCellGenomeDesc>) {
                    combiner.add(hf(mode._minDensity)).add(h32(mode._restrictToColors));
                } else if constexpr (std::is_same_v<Mode, DetectCreatureGenomeDesc>) {
                    combiner.add(hopt(mode._minNumCells)).add(hopt(mode._maxNumCells)).add(h32(mode._restrictToColors)).add(h32(mode._restrictToLineage));
                }
            },
            sensor._mode);
        return combiner.result();
    }

    uint64_t hashGenerator(GeneratorGenomeDesc const& generator)
    {
        // One generic lambda reads the period from whichever mode is active, so each alternative
        // needs a _period of the same type. The mode itself is not added: two generators that
        // differ only in the kind of mode collide.
        auto period = std::visit([](auto const& mode) { return mode._period; }, generator._mode);
        return combineAll(h8(generator._additive), hf(generator._minValue), hf(generator._maxValue), h32(generator._timeOffset), h64(combineAll(h32(period))));
    }

    // Only the free-cell mode contributes a value. The other modes share the hash 0 and are told
    // apart by equality alone.
    uint64_t hashAttacker(AttackerGenomeDesc const& attacker)
    {
        return std::visit(
            [](auto const& mode) -> uint64_t {
                if constexpr (std::is_same_v<std::decay_t<decltype(mode)>, AttackFreeCellGenomeDesc>) {
                    return combineAll(h32(mode._restrictToColors));
                } else {
                    return 0;
                }
            },
            attacker._mode);
    }

    // The kind of movement is not part of the hash, only its two numbers are. Automatic and manual
    // bending with a deviation of 0.5 and a ratio of 0.2 collide, and so does crawling with the
    // same two numbers. Modes outside the three branches share one constant.
    uint64_t hashMuscle(MuscleGenomeDesc const& muscle)
    {
        return std::visit(
            [](auto const& mode) -> uint64_t {
                using Mode = std::decay_t<decltype(mode)>;
                if constexpr (std::is_same_v<Mode, AutoBendingGenomeDesc> || std::is_same_v<Mode, ManualBendingGenomeDesc>) {
                    return combineAll(hf(mode._maxAngleDeviation), hf(mode._forwardBackwardRatio));
                } else if constexpr (std::is_same_v<Mode, AngleBendingGenomeDesc>) {
                    return combineAll(hf(mode._maxAngleDeviation), hf(mode._attractionRepulsionRatio));
                } else if constexpr (std::is_same_v<Mode, AutoCrawlingGenomeDesc> || std::is_same_v<Mode, ManualCrawlingGenomeDesc>) {
                    return combineAll(hf(mode._maxDistanceDeviation), hf(mode._forwardBackwardRatio));
                } else {
                    return 2;
                }
            },
            muscle._mode);
    }

    // A missing cell limit enters as -1 through hopt. The modes without a branch share the hash 0.
    uint64_t hashReconnector(ReconnectorGenomeDesc const& reconnector)
    {
        return std::visit(
            [](auto const& mode) -> uint64_t {
                using Mode = std::decay_t<decltype(mode)>;
                if constexpr (std::is_same_v<Mode, ReconnectFreeCellGenomeDesc>) {
                    return combineAll(h32(mode._restrictToColors));
                } else if constexpr (std::is_same_v<Mode, ReconnectCreatureGenomeDesc>) {
                    return combineAll(hopt(mode._minNumCells), hopt(mode._maxNumCells), h32(mode._restrictToColors), h32(mode._restrictToLineage));
                } else {
                    return 0;
                }
            },
            reconnector._mode);
    }

    uint64_t hashMemory(MemoryGenomeDesc const& memory)
    {
        // The hash of the mode is the seed for everything that follows. The last branch takes
        // whatever alternative is left and reads _newSignalWeight, so a new mode without that
        // member does not compile until it gets a branch of its own.
        auto result = std::visit(
            [](auto const& mode) -> uint64_t {
                using Mode = std::decay_t<decltype(mode)>;
                if constexpr (std::is_same_v<Mode, SignalDelayGenomeDesc>) {
                    return combineAll(h32(mode._delay));
                } else if constexpr (std::is_same_v<Mode, SignalRecorderGenomeDesc>) {
                    return combineAll(h8(mode._readOnly), h32(mode._numWrittenSignalEntries));
                } else if constexpr (std::is_same_v<Mode, SignalStorageGenomeDesc>) {
                    return combineAll(h8(mode._readOnly));
                } else {
                    return combineAll(hf(mode._newSignalWeight));
                }
            },
            memory._mode);
        // Each entry is first reduced to one hash over its channels and then folded in, so both
        // the order of the entries and the order of the channels inside an entry count.
        for (auto const& entry : memory._signalEntries) {
            Combiner channels;
            for (auto value : entry._channels) {
                channels.add(hf(value));
            }
            result = combine(result, h64(channels.result()));
        }
        return combine(result, h16(memory._channelBitMask));
    }

    // The second branch serves each alternative other than the sender and relies on it having both
    // restriction members.
    uint64_t hashCommunicator(CommunicatorGenomeDesc const& communicator)
    {
        return std::visit(
            [](auto const& mode) -> uint64_t {
                if constexpr (std::is_same_v<std::decay_t<decltype(mode)>, SenderGenomeDesc>) {
                    return combineAll(h32(mode._range), h8(mode._oneway));
                } else {
                    return combineAll(h32(mode._restrictToColors), h32(mode._restrictToLineage));
                }
            },
            communicator._mode);
    }

    // Which type is active is not folded in, only its values are. An injector with gene index 3
    // and a detonator with countdown 3 both yield h32(3). Such collisions are allowed, but a type
    // with many typical equal values spreads better if its own fields are added in a branch here.
    uint64_t hashCellType(CellTypeGenomeDesc const& cellType)
    {
        return std::visit(
            [](auto const& typeDesc) -> uint64_t {
                using Type = std::decay_t<decltype(typeDesc)>;
                if constexpr (std::is_same_v<Type, DepotGenomeDesc>) {
                    return combineAll(hf(typeDesc._storageLimit));
                } else if constexpr (std::is_same_v<Type, SensorGenomeDesc>) {
                    return hashSensor(typeDesc);
                } else if constexpr (std::is_same_v<Type, GeneratorGenomeDesc>) {
                    return hashGenerator(typeDesc);
                } else if constexpr (std::is_same_v<Type, AttackerGenomeDesc>) {
                    return hashAttacker(typeDesc);
                } else if constexpr (std::is_same_v<Type, InjectorGenomeDesc>) {
                    return h32(typeDesc._geneIndex);
                } else if constexpr (std::is_same_v<Type, MuscleGenomeDesc>) {
                    return hashMuscle(typeDesc);
                } else if constexpr (std::is_same_v<Type, DefenderGenomeDesc>) {
                    return h32(typeDesc._mode);
                } else if constexpr (std::is_same_v<Type, ReconnectorGenomeDesc>) {
                    return hashReconnector(typeDesc);
                } else if constexpr (std::is_same_v<Type, DetonatorGenomeDesc>) {
                    return h32(typeDesc._countdown);
                } else if constexpr (std::is_same_v<Type, MemoryGenomeDesc>) {
                    return hashMemory(typeDesc);
                } else if constexpr (std::is_same_v<Type, CommunicatorGenomeDesc>) {
                    return hashCommunicator(typeDesc);
                } else {
                    // Base, digestor and void contribute nothing of their own.
                    return 0;
                }
            },
            cellType);
    }

    uint64_t hashNode(NodeDesc const& node)
    {
        // A node without a constructor gets the fixed hash h32(-1) in this slot instead of
        // skipping it, so each node feeds the same number of parts into its hash.
        auto constructorHash = node._constructor ? h64(hashConstructor(*node._constructor)) : h32(-1);
        return combineAll(
            hf(node._referenceAngle),
            h32(node._color),
            h8(node._restartConstruction),
            h64(hashNeuralNet(node._neuralNetwork)),
            h64(hashCellType(node._cellType)),
            constructorHash);
    }

    // The nodes come first and in their order, so moving a node changes the sequence that is
    // folded. The gene-wide values follow; for a gene without nodes they are the only input.
    uint64_t hashGene(GeneDesc const& gene)
    {
        Combiner combiner;
        for (auto const& node : gene._nodes) {
            combiner.add(h64(hashNode(node)));
        }
        combiner.add(h32(gene._shape)).add(hf(gene._stiffness)).add(hf(gene._connectionDistance)).add(h8(gene._homogeneousCellType));
        return combiner.result();
    }

    // A mutation descriptor is a plain sequence of floats, so its bytes give the members in declaration order.
    template <typename MutationDesc>
    void addMutationValues(Combiner& combiner, MutationDesc const& mutation)
    {
        // Only the size is checked. A descriptor of 12 bytes passes and yields three floats, but a
        // four-byte member of another type would pass as well and have its bits read as a float,
        // so descriptors handed in here must consist of floats only.
        static_assert(sizeof(MutationDesc) % sizeof(float) == 0);
        float values[sizeof(MutationDesc) / sizeof(float)];
        std::memcpy(values, &mutation, sizeof(MutationDesc));
        // Going through hf value by value, instead of hashing the block as a whole, keeps the two
        // zeros equal here too.
        for (auto value : values) {
            combiner.add(hf(value));
        }
    }

    // Feeds the values into the caller's combiner directly, without a hash per mutation. The list
    // is kept by hand: a mutation added to MutationRatesDesc affects the hash only once it has a
    // line here.
    void addMutationRates(Combiner& combiner, MutationRatesDesc const& rates)
    {
        addMutationValues(combiner, rates._neuronMutation1);
        addMutationValues(combiner, rates._connectionMutation1);
        addMutationValues(combiner, rates._cellTypePropertiesMutation1);
        addMutationValues(combiner, rates._geometryMutation1);
        addMutationValues(combiner, rates._constructorMutation1);
        addMutationValues(combiner, rates._neuronMutation2);
        addMutationValues(combiner, rates._connectionMutation2);
        addMutationValues(combiner, rates._cellTypePropertiesMutation2);
        addMutationValues(combiner, rates._geometryMutation2);
        addMutationValues(combiner, rates._constructorMutation2);
        addMutationValues(combiner, rates._cellTypeModeMutation);
        addMutationValues(combiner, rates._cellTypeMutation);
        addMutationValues(combiner, rates._customizationMutation);
        addMutationValues(combiner, rates._voidMutation);
        addMutationValues(combiner, rates._extendGeneMutation);
        addMutationValues(combiner, rates._addNodeMutation);
        addMutationValues(combiner, rates._trimGeneMutation);
        addMutationValues(combiner, rates._deleteNodeMutation);
        addMutationValues(combiner, rates._addGeneMutation);
        addMutationValues(combiner, rates._duplicateGeneMutation);
        addMutationValues(combiner, rates._deleteGeneMutation);
        addMutationValues(combiner, rates._swapGeneMutation);
        addMutationValues(combiner, rates._copyNodeSectionMutation);
        addMutationValues(combiner, rates._moveNodeSectionMutation);
        addMutationValues(combiner, rates._rollOutGeneMutation);
        addMutationValues(combiner, rates._compactGeneMutation);
    }
}

// Walks the complete genome on each call and stores nothing, so the cost grows with the number of
// nodes and a changed genome gets its new hash without any invalidation. A key that sits in a hash
// map must not be changed in place, since its bucket was chosen from the old content.
uint64_t calcGenomeHash(GenomeDesc const& genome)
{
    Combiner combiner;
    for (auto const& gene : genome._genes) {
        combiner.add(h64(hashGene(gene)));
    }
    combiner.add(hf(genome._frontAngle)).add(h8(genome._resistanceToInjection)).add(h8(genome._applyMetaMutations));
    addMutationRates(combiner, genome._mutationRates);
    return combiner.result();
}

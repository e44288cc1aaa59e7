/*
 * Lists, for several records of a cell's surroundings and parts, which member is stored under
 * which key. Each function builds a default record, opens a scope on the archive and hands it key,
 * member and default value field by field. The same listing serves each archive type it is
 * instantiated for, so there is no separate list for reading and writing to keep in step. The two
 * neural network records go through one common template.
 */
#include "Persister/Interface/SerializationKeys.h"

#include "RecordFunctions.h"

namespace cereal
{
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, ConstructorDesc& desc)
    {
        namespace Keys = SerializationKeys::Constructor;
        // Declared before the scope and therefore destroyed after it, so the default values remain
        // valid for the scope's whole lifetime. The same order is kept in each function here. A
        // new member needs its own add line with its own key, otherwise it never reaches the
        // scope.
        ConstructorDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::AutoTriggerInterval, desc._autoTriggerInterval, defaults._autoTriggerInterval);
        scope.add(Keys::ConstructionAngle, desc._constructionAngle, defaults._constructionAngle);
        scope.add(Keys::GeneIndex, desc._geneIndex, defaults._geneIndex);
        scope.add(Keys::LastConstructedCellId, desc._lastConstructedCellId, defaults._lastConstructedCellId);
        scope.add(Keys::CurrentOffspring, desc._currentOffspring, defaults._currentOffspring);
        scope.add(Keys::ProvideEnergy, desc._provideEnergy, defaults._provideEnergy);
        scope.add(Keys::ReservedEnergy, desc._reservedEnergy, defaults._reservedEnergy);
        scope.add(Keys::Separation, desc._separation, defaults._separation);
        scope.add(Keys::NumBranches, desc._numBranches, defaults._numBranches);
        scope.add(Keys::NumConcatenations, desc._numConcatenations, defaults._numConcatenations);
        scope.add(Keys::SpawningPointId, desc._spawningPointId, defaults._spawningPointId);
    }

    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, NeuralActivityDesc& desc)
    {
        namespace Keys = SerializationKeys::NeuralActivity;
        // Keys is a local alias, so the same short name stands for another group of keys in each
        // function.
        NeuralActivityDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::Signals, desc._signals, defaults._signals);
        scope.add(Keys::Memory, desc._memory, defaults._memory);
    }

    // The cell's and the genome node's networks share one stored form.
    template <typename Archive, typename NeuralNet>
    void serializeNeuralNet(ScopeMode mode, Archive& archive, NeuralNet& desc)
    {
        namespace Keys = SerializationKeys::NeuralNet;
        // Built from the caller's own type, so the cell's and the genome node's networks may have
        // different default values although they share their keys. Both types must have all four
        // members named below.
        NeuralNet defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::Weights, desc._weights, defaults._weights);
        scope.add(Keys::Biases, desc._biases, defaults._biases);
        scope.add(Keys::ActivationFunctions, desc._activationFunctions, defaults._activationFunctions);
        scope.add(Keys::ConnectionWeights, desc._connectionWeights, defaults._connectionWeights);
    }

    // The overloads differ in the record type alone; this one and the next merely select the type
    // for the shared template.
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, NeuralNetDesc& desc)
    {
        serializeNeuralNet(mode, archive, desc);
    }

    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, NeuralNetGenomeDesc& desc)
    {
        serializeNeuralNet(mode, archive, desc);
    }

    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, EnergyDesc& desc)
    {
        namespace Keys = SerializationKeys::Energy;
        EnergyDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::Id, desc._id, defaults._id);
        scope.add(Keys::Pos, desc._pos, defaults._pos);
        scope.add(Keys::Vel, desc._vel, defaults._vel);
        // Keys::Energy is the key inside the group that bears the same name, not the group itself.
        scope.add(Keys::Energy, desc._energy, defaults._energy);
        scope.add(Keys::Color, desc._color, defaults._color);
    }

    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, CreatureDesc& desc)
    {
        namespace Keys = SerializationKeys::Creature;
        CreatureDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::Id, desc._id, defaults._id);
        scope.add(Keys::AncestorId, desc._ancestorId, defaults._ancestorId);
        scope.add(Keys::Generation, desc._generation, defaults._generation);
        scope.add(Keys::NumCells, desc._numCells, defaults._numCells);
        scope.add(Keys::HeadUpdateId, desc._headUpdateId, defaults._headUpdateId);
        scope.add(Keys::NextConstructionId, desc._nextConstructionId, defaults._nextConstructionId);
        // The creature refers to its genome by id; the genome's content is not handed over here.
        scope.add(Keys::GenomeId, desc._genomeId, defaults._genomeId);
        scope.add(Keys::MutationState, desc._mutationState, defaults._mutationState);
        scope.add(Keys::LineageId, desc._lineageId, defaults._lineageId);
        scope.add(Keys::AccumulatedMutations, desc._accumulatedMutations, defaults._accumulatedMutations);
        scope.add(Keys::AccumulatedMutationsInLineage, desc._accumulatedMutationsInLineage, defaults._accumulatedMutationsInLineage);
    }

    // The templates are defined in this source file, so other source files depend on the
    // instantiations made here. A record added above needs a line in this list too, placed after
    // its definition.
    KIVO_INSTANTIATE_RECORD(ConstructorDesc)
    KIVO_INSTANTIATE_RECORD(NeuralActivityDesc)
    KIVO_INSTANTIATE_RECORD(NeuralNetDesc)
    KIVO_INSTANTIATE_RECORD(NeuralNetGenomeDesc)
    KIVO_INSTANTIATE_RECORD(EnergyDesc)
    KIVO_INSTANTIATE_RECORD(CreatureDesc)
}

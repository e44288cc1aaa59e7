/*
 * Passes genomes and the records nested in them between memory and a binary archive. Each
 * serializeDesc builds a default record, opens a SerializationScope for the given mode and hands
 * over its members key by key. The functions never branch on the mode themselves, so both
 * directions share one list of keys, members and order. The records nest: a spawning point holds a
 * genome, a genome its genes, a gene its nodes and a node its constructor.
 */
#include "Persister/Interface/SerializationKeys.h"

#include "RecordFunctions.h"

namespace cereal
{
    // The record is taken by non-const reference because the same function also serves the
    // direction that fills it.
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, GenomeDesc& desc)
    {
        namespace Keys = SerializationKeys::Genome;
        // Supplies the default for each add below; the scope receives it beside the actual value,
        // so both must name the same member.
        GenomeDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::Id, desc._id, defaults._id);
        scope.add(Keys::Name, desc._name, defaults._name);
        scope.add(Keys::FrontAngle, desc._frontAngle, defaults._frontAngle);
        scope.add(Keys::ResistanceToInjection, desc._resistanceToInjection, defaults._resistanceToInjection);
        scope.add(Keys::ApplyMetaMutations, desc._applyMetaMutations, defaults._applyMetaMutations);
        // Genes and mutation rates are descriptions of their own and go through addDesc, which
        // takes no default from the genome.
        scope.addDesc(Keys::Genes, desc._genes);
        scope.addDesc(Keys::MutationRates, desc._mutationRates);
    }

    // Five plain fields, then the nodes. Key and member have to stay paired: exchanging two keys
    // of the same value type would still compile, yet store each value under the other's key.
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, GeneDesc& desc)
    {
        namespace Keys = SerializationKeys::Gene;
        GeneDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::Name, desc._name, defaults._name);
        scope.add(Keys::Shape, desc._shape, defaults._shape);
        scope.add(Keys::Stiffness, desc._stiffness, defaults._stiffness);
        scope.add(Keys::ConnectionDistance, desc._connectionDistance, defaults._connectionDistance);
        scope.add(Keys::HomogeneousCellType, desc._homogeneousCellType, defaults._homogeneousCellType);
        scope.addDesc(Keys::Nodes, desc._nodes);
    }

    // Network, cell type and constructor follow the plain fields as nested descriptions, each with
    // its own fields and defaults.
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, NodeDesc& desc)
    {
        namespace Keys = SerializationKeys::Node;
        NodeDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::ReferenceAngle, desc._referenceAngle, defaults._referenceAngle);
        scope.add(Keys::Color, desc._color, defaults._color);
        scope.add(Keys::RestartConstruction, desc._restartConstruction, defaults._restartConstruction);
        scope.addDesc(Keys::NeuralNetwork, desc._neuralNetwork);
        scope.addDesc(Keys::CellType, desc._cellType);
        scope.addDesc(Keys::Constructor, desc._constructor);
    }

    // Holds settings only. A member added to ConstructorGenomeDesc has to be added here too, or
    // this function will pass it over without any error.
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, ConstructorGenomeDesc& desc)
    {
        namespace Keys = SerializationKeys::ConstructorGenome;
        ConstructorGenomeDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::AutoTriggerInterval, desc._autoTriggerInterval, defaults._autoTriggerInterval);
        scope.add(Keys::GeneIndex, desc._geneIndex, defaults._geneIndex);
        scope.add(Keys::ConstructionAngle, desc._constructionAngle, defaults._constructionAngle);
        scope.add(Keys::ProvideEnergy, desc._provideEnergy, defaults._provideEnergy);
        scope.add(Keys::Separation, desc._separation, defaults._separation);
        scope.add(Keys::NumBranches, desc._numBranches, defaults._numBranches);
        scope.add(Keys::NumConcatenations, desc._numConcatenations, defaults._numConcatenations);
    }

    // Wraps a whole genome: lineage and generation are plain fields, while the genome is handed on
    // as a nested description.
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, SpawningPointGenomeDesc& desc)
    {
        namespace Keys = SerializationKeys::SpawningPointGenome;
        SpawningPointGenomeDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::LineageId, desc._lineageId, defaults._lineageId);
        scope.add(Keys::Generation, desc._generation, defaults._generation);
        scope.addDesc(Keys::Genome, desc._genome);
    }

    // These lines come after the definitions because an explicit instantiation needs the
    // template's body in view. Each record with a serializeDesc above has its line here.
    KIVO_INSTANTIATE_RECORD(GenomeDesc)
    KIVO_INSTANTIATE_RECORD(GeneDesc)
    KIVO_INSTANTIATE_RECORD(NodeDesc)
    KIVO_INSTANTIATE_RECORD(ConstructorGenomeDesc)
    KIVO_INSTANTIATE_RECORD(SpawningPointGenomeDesc)
}

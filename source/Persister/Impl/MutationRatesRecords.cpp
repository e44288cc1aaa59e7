/*
 * Lists, for each mutation record, the members to serialize with their keys and defaults, and
 * leaves the work to a SerializationScope. One function per record serves whatever mode and
 * archive it is given, so a member is listed in a single place. Records with a single probability
 * share two helper templates, and macros generate their overloads. MutationRatesDesc gathers the
 * records as nested ones, and the instantiations at the end make the templates usable from other
 * source files.
 */
#include "Persister/Interface/SerializationKeys.h"

#include "RecordFunctions.h"

namespace cereal
{
    namespace
    {
        // Mutation records of the node and gene layouts hold one probability each.
        template <typename Archive, typename Desc>
        void serializeNodeLayout(ScopeMode mode, Archive& archive, Desc& desc)
        {
            // A newly made record supplies the default, so types that share this layout can still
            // differ in their default probability. It is declared before the scope and hence
            // destroyed after it.
            Desc defaults;
            SerializationScope<Archive> scope(mode, archive);
            scope.add(SerializationKeys::NodeMutation::NodeProbability, desc._nodeProbability, defaults._nodeProbability);
        }

        // The counterpart for records with _geneProbability. A type without that member does not
        // compile here, so a record given the wrong layout is noticed at build time.
        template <typename Archive, typename Desc>
        void serializeGeneLayout(ScopeMode mode, Archive& archive, Desc& desc)
        {
            Desc defaults;
            SerializationScope<Archive> scope(mode, archive);
            scope.add(SerializationKeys::GeneMutation::GeneProbability, desc._geneProbability, defaults._geneProbability);
        }
    }

    // Serves both neuron records of MutationRatesDesc. The defaults are those of a bare
    // NeuronMutationDesc, so a different initial value that MutationRatesDesc might give one of
    // its two members does not count as a default here.
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, NeuronMutationDesc& desc)
    {
        namespace Keys = SerializationKeys::NeuronMutation;
        NeuronMutationDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::NodeProbability, desc._nodeProbability, defaults._nodeProbability);
        scope.add(Keys::WeightChangeSigma, desc._weightChangeSigma, defaults._weightChangeSigma);
        scope.add(Keys::BiasChangeSigma, desc._biasChangeSigma, defaults._biasChangeSigma);
        scope.add(Keys::ActfnChangeProbability, desc._actfnChangeProbability, defaults._actfnChangeProbability);
    }

    // NodeProbability is a name that several key namespaces use. The alias Keys selects the one of
    // this record, so a function copied for a new record needs its alias changed along with the
    // type.
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, ConnectionMutationDesc& desc)
    {
        namespace Keys = SerializationKeys::ConnectionMutation;
        ConnectionMutationDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::NodeProbability, desc._nodeProbability, defaults._nodeProbability);
        scope.add(Keys::ValueChangeSigma, desc._valueChangeSigma, defaults._valueChangeSigma);
    }

    // Has the two members of the connection record and a probability for enum changes besides,
    // each under a key of its own namespace.
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, CellTypePropertiesMutationDesc& desc)
    {
        namespace Keys = SerializationKeys::CellTypePropertiesMutation;
        CellTypePropertiesMutationDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::NodeProbability, desc._nodeProbability, defaults._nodeProbability);
        scope.add(Keys::ValueChangeSigma, desc._valueChangeSigma, defaults._valueChangeSigma);
        scope.add(Keys::EnumChangeProbability, desc._enumChangeProbability, defaults._enumChangeProbability);
    }

    // Built like the cell type properties record, but with a gene probability in place of the node
    // probability. Its two further members keep it out of the gene layout, which covers only a
    // single probability.
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, GeometryMutationDesc& desc)
    {
        namespace Keys = SerializationKeys::GeometryMutation;
        GeometryMutationDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::GeneProbability, desc._geneProbability, defaults._geneProbability);
        scope.add(Keys::ValueChangeSigma, desc._valueChangeSigma, defaults._valueChangeSigma);
        scope.add(Keys::EnumChangeProbability, desc._enumChangeProbability, defaults._enumChangeProbability);
    }

    // Holds two probabilities, one under a genome key and one under a node key, so neither of the
    // shared layouts fits.
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, CustomizationMutationDesc& desc)
    {
        namespace Keys = SerializationKeys::CustomizationMutation;
        CustomizationMutationDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::GenomeProbability, desc._genomeProbability, defaults._genomeProbability);
        scope.add(Keys::NodeProbability, desc._nodeProbability, defaults._nodeProbability);
    }

    // The members of the cell type properties record plus the toggle probability. The types are
    // separate, so a member added to one of them has to be listed in its own function.
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, ConstructorMutationDesc& desc)
    {
        namespace Keys = SerializationKeys::ConstructorMutation;
        ConstructorMutationDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::NodeProbability, desc._nodeProbability, defaults._nodeProbability);
        scope.add(Keys::ValueChangeSigma, desc._valueChangeSigma, defaults._valueChangeSigma);
        scope.add(Keys::EnumChangeProbability, desc._enumChangeProbability, defaults._enumChangeProbability);
        scope.add(Keys::ConstructorToggleProbability, desc._constructorToggleProbability, defaults._constructorToggleProbability);
    }

// Generates the overload for one type: with VoidMutationDesc it defines serializeDesc(ScopeMode,
// Archive&, VoidMutationDesc&), which calls serializeNodeLayout. The helper stays in the unnamed
// namespace, while the generated overload belongs to cereal like those written out above.
#define KIVO_NODE_LAYOUT_RECORD(Type) \
    template <typename Archive> \
    void serializeDesc(ScopeMode mode, Archive& archive, Type& desc) \
    { \
        serializeNodeLayout(mode, archive, desc); \
    }
// The same for types whose single member is _geneProbability.
#define KIVO_GENE_LAYOUT_RECORD(Type) \
    template <typename Archive> \
    void serializeDesc(ScopeMode mode, Archive& archive, Type& desc) \
    { \
        serializeGeneLayout(mode, archive, desc); \
    }

    // A new record with one probability needs a line here, an addDesc call in the function for
    // MutationRatesDesc and a line among the instantiations below. No semicolon follows, as each
    // line expands to a complete function definition.
    KIVO_NODE_LAYOUT_RECORD(CellTypeModeMutationDesc)
    KIVO_NODE_LAYOUT_RECORD(CellTypeMutationDesc)
    KIVO_NODE_LAYOUT_RECORD(VoidMutationDesc)
    KIVO_NODE_LAYOUT_RECORD(AddNodeMutationDesc)
    KIVO_NODE_LAYOUT_RECORD(DeleteNodeMutationDesc)
    KIVO_GENE_LAYOUT_RECORD(ExtendGeneMutationDesc)
    KIVO_GENE_LAYOUT_RECORD(TrimGeneMutationDesc)
    KIVO_GENE_LAYOUT_RECORD(AddGeneMutationDesc)
    KIVO_GENE_LAYOUT_RECORD(DuplicateGeneMutationDesc)
    KIVO_GENE_LAYOUT_RECORD(DeleteGeneMutationDesc)
    KIVO_GENE_LAYOUT_RECORD(SwapGeneMutationDesc)
    KIVO_GENE_LAYOUT_RECORD(CopyNodeSectionMutationDesc)
    KIVO_GENE_LAYOUT_RECORD(MoveNodeSectionMutationDesc)
    KIVO_GENE_LAYOUT_RECORD(RollOutGeneMutationDesc)
    KIVO_GENE_LAYOUT_RECORD(CompactGeneMutationDesc)
#undef KIVO_NODE_LAYOUT_RECORD
#undef KIVO_GENE_LAYOUT_RECORD

    // Registered in this order; the scope writes the members in ascending key order regardless.
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, MutationRatesDesc& desc)
    {
        namespace Keys = SerializationKeys::MutationRates;
        // No defaults object is made here, because addDesc takes none: the function of each nested
        // record names the defaults of its own members.
        SerializationScope<Archive> scope(mode, archive);
        // The two records of a numbered pair have the same type, so the compiler does not notice
        // when they are swapped. Only the key tells them apart, and exchanging the keys would
        // exchange their values in files already written.
        scope.addDesc(Keys::NeuronMutation1, desc._neuronMutation1);
        scope.addDesc(Keys::NeuronMutation2, desc._neuronMutation2);
        scope.addDesc(Keys::ConnectionMutation1, desc._connectionMutation1);
        scope.addDesc(Keys::ConnectionMutation2, desc._connectionMutation2);
        scope.addDesc(Keys::CellTypePropertiesMutation1, desc._cellTypePropertiesMutation1);
        scope.addDesc(Keys::CellTypePropertiesMutation2, desc._cellTypePropertiesMutation2);
        scope.addDesc(Keys::GeometryMutation1, desc._geometryMutation1);
        scope.addDesc(Keys::GeometryMutation2, desc._geometryMutation2);
        // From here to the compact gene record, each type occurs once and has one key.
        scope.addDesc(Keys::CellTypeModeMutation, desc._cellTypeModeMutation);
        scope.addDesc(Keys::CellTypeMutation, desc._cellTypeMutation);
        scope.addDesc(Keys::CustomizationMutation, desc._customizationMutation);
        scope.addDesc(Keys::VoidMutation, desc._voidMutation);
        scope.addDesc(Keys::ExtendGeneMutation, desc._extendGeneMutation);
        scope.addDesc(Keys::AddNodeMutation, desc._addNodeMutation);
        scope.addDesc(Keys::TrimGeneMutation, desc._trimGeneMutation);
        scope.addDesc(Keys::DeleteNodeMutation, desc._deleteNodeMutation);
        scope.addDesc(Keys::AddGeneMutation, desc._addGeneMutation);
        scope.addDesc(Keys::DuplicateGeneMutation, desc._duplicateGeneMutation);
        scope.addDesc(Keys::DeleteGeneMutation, desc._deleteGeneMutation);
        scope.addDesc(Keys::SwapGeneMutation, desc._swapGeneMutation);
        scope.addDesc(Keys::CopyNodeSectionMutation, desc._copyNodeSectionMutation);
        scope.addDesc(Keys::MoveNodeSectionMutation, desc._moveNodeSectionMutation);
        scope.addDesc(Keys::RollOutGeneMutation, desc._rollOutGeneMutation);
        scope.addDesc(Keys::CompactGeneMutation, desc._compactGeneMutation);
        // Again a pair of one type, told apart only by the keys.
        scope.addDesc(Keys::ConstructorMutation1, desc._constructorMutation1);
        scope.addDesc(Keys::ConstructorMutation2, desc._constructorMutation2);
    }

    // Stands after the definitions, since a function template must be defined before it is
    // explicitly instantiated. The templates live in this source file, so a record missing from
    // the list could compile here and still fail to link where another file uses it. The order of
    // the lines has no effect on what is stored.
    KIVO_INSTANTIATE_RECORD(MutationRatesDesc)
    KIVO_INSTANTIATE_RECORD(NeuronMutationDesc)
    KIVO_INSTANTIATE_RECORD(ConnectionMutationDesc)
    KIVO_INSTANTIATE_RECORD(CellTypePropertiesMutationDesc)
    KIVO_INSTANTIATE_RECORD(GeometryMutationDesc)
    KIVO_INSTANTIATE_RECORD(CellTypeModeMutationDesc)
    KIVO_INSTANTIATE_RECORD(CellTypeMutationDesc)
    KIVO_INSTANTIATE_RECORD(CustomizationMutationDesc)
    KIVO_INSTANTIATE_RECORD(VoidMutationDesc)
    KIVO_INSTANTIATE_RECORD(ExtendGeneMutationDesc)
    KIVO_INSTANTIATE_RECORD(AddNodeMutationDesc)
    KIVO_INSTANTIATE_RECORD(TrimGeneMutationDesc)
    KIVO_INSTANTIATE_RECORD(DeleteNodeMutationDesc)
    KIVO_INSTANTIATE_RECORD(CopyNodeSectionMutationDesc)
    KIVO_INSTANTIATE_RECORD(MoveNodeSectionMutationDesc)
    KIVO_INSTANTIATE_RECORD(RollOutGeneMutationDesc)
    KIVO_INSTANTIATE_RECORD(CompactGeneMutationDesc)
    KIVO_INSTANTIATE_RECORD(AddGeneMutationDesc)
    KIVO_INSTANTIATE_RECORD(DuplicateGeneMutationDesc)
    KIVO_INSTANTIATE_RECORD(DeleteGeneMutationDesc)
    KIVO_INSTANTIATE_RECORD(SwapGeneMutationDesc)
    KIVO_INSTANTIATE_RECORD(ConstructorMutationDesc)
}

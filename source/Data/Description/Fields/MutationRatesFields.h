/*
 * Lists the stored fields of each mutation record once, as templates over a scope that decides
 * what is done with them. The simple records pass key, member, default value and permitted range
 * to scope.add. The record that gathers the mutations adds no plain values of its own and hands
 * its members to scope.addDesc. Since the members come from a non-const record, a scope can fill
 * them as well as read them. The keys come from SerializationKeys.h.
 */
#pragma once

#include "Data/Description/Fields/SerializationKeys.h"
#include "Data/Description/MutationRatesDesc.h"

#include "Describe.h"

// The mutation rates of a genome. Every mutation description defaults to zeros, so a description given in
// JSON without the patch flag gets 0 for its missing fields, not the preset step sizes of a new genome.
namespace cereal
{
    template <class Scope>
    void describe(Scope& scope, NeuronMutationDesc& desc)
    {
        namespace Key = SerializationKeys::NeuronMutation;
        // A freshly built record supplies the default of each field, so a changed initializer in
        // the description type takes effect here without an edit.
        NeuronMutationDesc defaults;
        scope.add(Key::NodeProbability, desc._nodeProbability, defaults._nodeProbability, FieldBounds::Fraction);
        // The two sigmas take the NonNegative bound, while the two probabilities around them take
        // Fraction.
        scope.add(Key::WeightChangeSigma, desc._weightChangeSigma, defaults._weightChangeSigma, FieldBounds::NonNegative);
        scope.add(Key::BiasChangeSigma, desc._biasChangeSigma, defaults._biasChangeSigma, FieldBounds::NonNegative);
        scope.add(Key::ActfnChangeProbability, desc._actfnChangeProbability, defaults._actfnChangeProbability, FieldBounds::Fraction);
    }

    template <class Scope>
    void describe(Scope& scope, ConnectionMutationDesc& desc)
    {
        namespace Key = SerializationKeys::ConnectionMutation;
        ConnectionMutationDesc defaults;
        scope.add(Key::NodeProbability, desc._nodeProbability, defaults._nodeProbability, FieldBounds::Fraction);
        // The sigma is bounded by NonNegative here, although the fields with the same JSON name in
        // the cell type properties, geometry and constructor mutations use Fraction. Check the
        // bound when copying such a line.
        scope.add(Key::ValueChangeSigma, desc._valueChangeSigma, defaults._valueChangeSigma, FieldBounds::NonNegative);
    }

    template <class Scope>
    void describe(Scope& scope, CellTypePropertiesMutationDesc& desc)
    {
        namespace Key = SerializationKeys::CellTypePropertiesMutation;
        CellTypePropertiesMutationDesc defaults;
        scope.add(Key::NodeProbability, desc._nodeProbability, defaults._nodeProbability, FieldBounds::Fraction);
        scope.add(Key::ValueChangeSigma, desc._valueChangeSigma, defaults._valueChangeSigma, FieldBounds::Fraction);
        scope.add(Key::EnumChangeProbability, desc._enumChangeProbability, defaults._enumChangeProbability, FieldBounds::Fraction);
    }

    template <class Scope>
    void describe(Scope& scope, GeometryMutationDesc& desc)
    {
        namespace Key = SerializationKeys::GeometryMutation;
        GeometryMutationDesc defaults;
        // The probability applies under the name geneProbability here, not nodeProbability as in
        // the records above, so JSON for this record must use the gene form.
        scope.add(Key::GeneProbability, desc._geneProbability, defaults._geneProbability, FieldBounds::Fraction);
        scope.add(Key::ValueChangeSigma, desc._valueChangeSigma, defaults._valueChangeSigma, FieldBounds::Fraction);
        scope.add(Key::EnumChangeProbability, desc._enumChangeProbability, defaults._enumChangeProbability, FieldBounds::Fraction);
    }

    template <class Scope>
    void describe(Scope& scope, CustomizationMutationDesc& desc)
    {
        namespace Key = SerializationKeys::CustomizationMutation;
        CustomizationMutationDesc defaults;
        // There are two probabilities and no sigma. GenomeProbability has id 0 and NodeProbability
        // id 1, so this record can't share the NodeMutation group, where nodeProbability has id 0.
        scope.add(Key::GenomeProbability, desc._genomeProbability, defaults._genomeProbability, FieldBounds::Fraction);
        scope.add(Key::NodeProbability, desc._nodeProbability, defaults._nodeProbability, FieldBounds::Fraction);
    }

    template <class Scope>
    void describe(Scope& scope, ConstructorMutationDesc& desc)
    {
        namespace Key = SerializationKeys::ConstructorMutation;
        ConstructorMutationDesc defaults;
        scope.add(Key::NodeProbability, desc._nodeProbability, defaults._nodeProbability, FieldBounds::Fraction);
        scope.add(Key::ValueChangeSigma, desc._valueChangeSigma, defaults._valueChangeSigma, FieldBounds::Fraction);
        scope.add(Key::EnumChangeProbability, desc._enumChangeProbability, defaults._enumChangeProbability, FieldBounds::Fraction);
        // The first three fields match the cell type properties record in ids, names and bounds.
        // The toggle probability is the extra one, under id 3.
        scope.add(Key::ConstructorToggleProbability, desc._constructorToggleProbability, defaults._constructorToggleProbability, FieldBounds::Fraction);
    }

    // One template serves five types whose only described field is the node probability. The
    // constraint is needed because the gene version below has the same signature. The two type
    // lists must stay disjoint, or a call with a type in both would be ambiguous.
    template <class Scope, class Desc>
        requires OneOf<Desc, CellTypeModeMutationDesc, CellTypeMutationDesc, VoidMutationDesc, AddNodeMutationDesc, DeleteNodeMutationDesc>
    void describe(Scope& scope, Desc& desc)
    {
        Desc defaults;
        scope.add(SerializationKeys::NodeMutation::NodeProbability, desc._nodeProbability, defaults._nodeProbability, FieldBounds::Fraction);
    }

    // Ten types share this form, with geneProbability in place of nodeProbability. A new mutation
    // type with this single field needs its name in the list, and a key and a line of its own in
    // the rates record.
    template <class Scope, class Desc>
        requires OneOf<
            Desc,
            ExtendGeneMutationDesc,
            TrimGeneMutationDesc,
            AddGeneMutationDesc,
            DuplicateGeneMutationDesc,
            DeleteGeneMutationDesc,
            SwapGeneMutationDesc,
            CopyNodeSectionMutationDesc,
            MoveNodeSectionMutationDesc,
            RollOutGeneMutationDesc,
            CompactGeneMutationDesc>
    void describe(Scope& scope, Desc& desc)
    {
        Desc defaults;
        scope.add(SerializationKeys::GeneMutation::GeneProbability, desc._geneProbability, defaults._geneProbability, FieldBounds::Fraction);
    }

    // Written in the order of the JSON form, which lists the gene-structure mutations after deleteNodeMutation.
    template <class Scope>
    void describe(Scope& scope, MutationRatesDesc& desc)
    {
        namespace Key = SerializationKeys::MutationRates;
        // No default or bound is passed for these members because they are records: the limits
        // stand in the overload for the record's type. The numbered pairs have one key per member,
        // so the first and the second can hold different values.
        scope.addDesc(Key::NeuronMutation1, desc._neuronMutation1);
        scope.addDesc(Key::NeuronMutation2, desc._neuronMutation2);
        scope.addDesc(Key::ConnectionMutation1, desc._connectionMutation1);
        scope.addDesc(Key::ConnectionMutation2, desc._connectionMutation2);
        scope.addDesc(Key::CellTypePropertiesMutation1, desc._cellTypePropertiesMutation1);
        scope.addDesc(Key::CellTypePropertiesMutation2, desc._cellTypePropertiesMutation2);
        // The sequence of calls is independent of the ids: after 6 come 20 and 21, and then 7.
        scope.addDesc(Key::GeometryMutation1, desc._geometryMutation1);
        scope.addDesc(Key::GeometryMutation2, desc._geometryMutation2);
        scope.addDesc(Key::CellTypeModeMutation, desc._cellTypeModeMutation);
        scope.addDesc(Key::CellTypeMutation, desc._cellTypeMutation);
        scope.addDesc(Key::CustomizationMutation, desc._customizationMutation);
        scope.addDesc(Key::VoidMutation, desc._voidMutation);
        scope.addDesc(Key::ExtendGeneMutation, desc._extendGeneMutation);
        scope.addDesc(Key::AddNodeMutation, desc._addNodeMutation);
        scope.addDesc(Key::TrimGeneMutation, desc._trimGeneMutation);
        scope.addDesc(Key::DeleteNodeMutation, desc._deleteNodeMutation);
        scope.addDesc(Key::AddGeneMutation, desc._addGeneMutation);
        scope.addDesc(Key::DuplicateGeneMutation, desc._duplicateGeneMutation);
        scope.addDesc(Key::DeleteGeneMutation, desc._deleteGeneMutation);
        scope.addDesc(Key::SwapGeneMutation, desc._swapGeneMutation);
        scope.addDesc(Key::CopyNodeSectionMutation, desc._copyNodeSectionMutation);
        scope.addDesc(Key::MoveNodeSectionMutation, desc._moveNodeSectionMutation);
        scope.addDesc(Key::RollOutGeneMutation, desc._rollOutGeneMutation);
        scope.addDesc(Key::CompactGeneMutation, desc._compactGeneMutation);
        scope.addDesc(Key::ConstructorMutation1, desc._constructorMutation1);
        scope.addDesc(Key::ConstructorMutation2, desc._constructorMutation2);
    }
}

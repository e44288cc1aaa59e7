/*
 * Holds the mutation settings as plain aggregates, one type for each kind of mutation, which
 * MutationRatesDesc gathers with their presets. The presets are brace lists matched to the fields
 * by position, so the order of fields within a type is part of the contract. Each type compares
 * member by member through a defaulted operator==, which makes two MutationRatesDesc equal only if
 * every rate and step size is equal.
 */
#pragma once

// Probabilities (0 ... 1) and step sizes of the mutations that the GPU time step applies when a genome is
// passed on. Sigmas are standard deviations of Gaussian changes. The descriptor types default to zero; the
// preset step sizes are those of MutationRatesDesc below.

struct NeuronMutationDesc
{
    float _nodeProbability = 0;
    float _weightChangeSigma = 0;
    float _biasChangeSigma = 0;
    float _actfnChangeProbability = 0;

    // Compares the floats exactly, without tolerance, so values that differ only by rounding count
    // as different. A field added later is included by itself.
    bool operator==(NeuronMutationDesc const&) const = default;
};

struct ConnectionMutationDesc
{
    float _nodeProbability = 0;
    float _valueChangeSigma = 0;

    bool operator==(ConnectionMutationDesc const&) const = default;
};

struct CellTypePropertiesMutationDesc
{
    float _nodeProbability = 0;
    float _valueChangeSigma = 0;  // relative to each property's value range
    float _enumChangeProbability = 0;

    bool operator==(CellTypePropertiesMutationDesc const&) const = default;
};

struct GeometryMutationDesc
{
    float _geneProbability = 0;
    float _valueChangeSigma = 0;  // of the stiffness, relative to its range
    float _enumChangeProbability = 0;

    bool operator==(GeometryMutationDesc const&) const = default;
};

struct CellTypeModeMutationDesc
{
    float _nodeProbability = 0;

    bool operator==(CellTypeModeMutationDesc const&) const = default;
};

struct CellTypeMutationDesc
{
    float _nodeProbability = 0;

    bool operator==(CellTypeMutationDesc const&) const = default;
};

struct CustomizationMutationDesc
{
    // Has two probabilities of its own, one for the genome and one for the nodes; both default to
    // 0.
    float _genomeProbability = 0;
    float _nodeProbability = 0;

    bool operator==(CustomizationMutationDesc const&) const = default;
};

struct VoidMutationDesc
{
    float _nodeProbability = 0;

    bool operator==(VoidMutationDesc const&) const = default;
};

struct AddNodeMutationDesc
{
    float _nodeProbability = 0;

    bool operator==(AddNodeMutationDesc const&) const = default;
};

struct DeleteNodeMutationDesc
{
    float _nodeProbability = 0;

    bool operator==(DeleteNodeMutationDesc const&) const = default;
};

struct ExtendGeneMutationDesc
{
    float _geneProbability = 0;

    bool operator==(ExtendGeneMutationDesc const&) const = default;
};

struct TrimGeneMutationDesc
{
    float _geneProbability = 0;

    bool operator==(TrimGeneMutationDesc const&) const = default;
};

struct AddGeneMutationDesc
{
    float _geneProbability = 0;

    bool operator==(AddGeneMutationDesc const&) const = default;
};

struct DuplicateGeneMutationDesc
{
    float _geneProbability = 0;

    bool operator==(DuplicateGeneMutationDesc const&) const = default;
};

struct DeleteGeneMutationDesc
{
    float _geneProbability = 0;

    bool operator==(DeleteGeneMutationDesc const&) const = default;
};

struct SwapGeneMutationDesc
{
    float _geneProbability = 0;

    bool operator==(SwapGeneMutationDesc const&) const = default;
};

struct CopyNodeSectionMutationDesc
{
    float _geneProbability = 0;

    bool operator==(CopyNodeSectionMutationDesc const&) const = default;
};

struct MoveNodeSectionMutationDesc
{
    float _geneProbability = 0;

    bool operator==(MoveNodeSectionMutationDesc const&) const = default;
};

struct RollOutGeneMutationDesc
{
    float _geneProbability = 0;

    bool operator==(RollOutGeneMutationDesc const&) const = default;
};

struct CompactGeneMutationDesc
{
    float _geneProbability = 0;

    bool operator==(CompactGeneMutationDesc const&) const = default;
};

struct ConstructorMutationDesc
{
    float _nodeProbability = 0;
    float _valueChangeSigma = 0;  // relative to each property's range
    float _enumChangeProbability = 0;
    float _constructorToggleProbability = 0;  // the node's constructor is switched on or off

    bool operator==(ConstructorMutationDesc const&) const = default;
};

// Every mutation is switched off by default (all probabilities 0) while the step sizes are preset.
struct MutationRatesDesc
{
    // The list fills node probability, weight sigma, bias sigma and activation function
    // probability in this order. A field inserted in the middle of NeuronMutationDesc would
    // silently shift these values.
    NeuronMutationDesc _neuronMutation1 = {0, 0.05f, 0.05f, 0.05f};
    // Same type with steps ten times as large as in the first descriptor, so small and large
    // changes can be given separate node probabilities.
    NeuronMutationDesc _neuronMutation2 = {0, 0.5f, 0.5f, 0.5f};
    ConnectionMutationDesc _connectionMutation1 = {0, 0.05f};
    ConnectionMutationDesc _connectionMutation2 = {0, 0.5f};
    // The value sigma is relative: for a property whose range spans 10 units, 0.05 is a standard
    // deviation of 0.5, and the 0.5 of the second descriptor one of 5.
    CellTypePropertiesMutationDesc _cellTypePropertiesMutation1 = {0, 0.05f, 0.05f};
    CellTypePropertiesMutationDesc _cellTypePropertiesMutation2 = {0, 0.5f, 0.5f};
    // The leading 0 is a probability per gene here, not per node; only the two values after it are
    // preset.
    GeometryMutationDesc _geometryMutation1 = {0, 0.2f, 0.2f};
    // A sigma of 1.0 makes the standard deviation as wide as the whole stiffness range.
    GeometryMutationDesc _geometryMutation2 = {0, 1.0f, 0.5f};
    // From here to the swap of genes the types hold nothing but probabilities, so their own zero
    // defaults are enough and no list is needed.
    CellTypeModeMutationDesc _cellTypeModeMutation;
    CellTypeMutationDesc _cellTypeMutation;
    CustomizationMutationDesc _customizationMutation;
    VoidMutationDesc _voidMutation;
    ExtendGeneMutationDesc _extendGeneMutation;
    AddNodeMutationDesc _addNodeMutation;
    TrimGeneMutationDesc _trimGeneMutation;
    DeleteNodeMutationDesc _deleteNodeMutation;
    CopyNodeSectionMutationDesc _copyNodeSectionMutation;
    MoveNodeSectionMutationDesc _moveNodeSectionMutation;
    RollOutGeneMutationDesc _rollOutGeneMutation;
    CompactGeneMutationDesc _compactGeneMutation;
    AddGeneMutationDesc _addGeneMutation;
    DuplicateGeneMutationDesc _duplicateGeneMutation;
    DeleteGeneMutationDesc _deleteGeneMutation;
    SwapGeneMutationDesc _swapGeneMutation;
    // The four entries are node probability, value sigma, enum probability and toggle probability;
    // the toggle shares the preset of the enum change.
    ConstructorMutationDesc _constructorMutation1 = {0, 0.05f, 0.05f, 0.05f};
    // The value sigma of the second constructor descriptor is 0, unlike the other second descriptors.
    ConstructorMutationDesc _constructorMutation2 = {0, 0, 0.5f, 0.5f};

    // Covers the presets too: two records with all node and gene probabilities at 0 still differ
    // if one step size differs.
    bool operator==(MutationRatesDesc const&) const = default;
};

#pragma once

// The 49 mutation rates of a genome, in the order of the genome descriptions' mutation rates.

struct NeuronMutationRate
{
    float nodeProbability;
    float weightChangeSigma;
    float biasChangeSigma;
    float actfnChangeProbability;
};

struct ConnectionMutationRate
{
    float nodeProbability;
    float valueChangeSigma;
};

struct PropertiesMutationRate
{
    float nodeProbability;
    float valueChangeSigma;
    float enumChangeProbability;
};

struct GeometryMutationRate
{
    float geneProbability;
    float valueChangeSigma;
    float enumChangeProbability;
};

struct NodeMutationRate
{
    float nodeProbability;
};

struct GeneMutationRate
{
    float geneProbability;
};

struct CustomizationMutationRate
{
    float genomeProbability;
    float nodeProbability;
};

struct ConstructorMutationRate
{
    float nodeProbability;
    float valueChangeSigma;
    float enumChangeProbability;
    float constructorToggleProbability;
};

struct MutationRates
{
    NeuronMutationRate neuronMutation1;
    NeuronMutationRate neuronMutation2;
    ConnectionMutationRate connectionMutation1;
    ConnectionMutationRate connectionMutation2;
    PropertiesMutationRate cellTypePropertiesMutation1;
    PropertiesMutationRate cellTypePropertiesMutation2;
    GeometryMutationRate geometryMutation1;
    GeometryMutationRate geometryMutation2;
    NodeMutationRate cellTypeModeMutation;
    NodeMutationRate cellTypeMutation;
    CustomizationMutationRate customizationMutation;
    NodeMutationRate voidMutation;
    GeneMutationRate extendGeneMutation;
    NodeMutationRate addNodeMutation;
    GeneMutationRate trimGeneMutation;
    NodeMutationRate deleteNodeMutation;
    GeneMutationRate copyNodeSectionMutation;
    GeneMutationRate moveNodeSectionMutation;
    GeneMutationRate rollOutGeneMutation;
    GeneMutationRate compactGeneMutation;
    GeneMutationRate addGeneMutation;
    GeneMutationRate duplicateGeneMutation;
    GeneMutationRate deleteGeneMutation;
    GeneMutationRate swapGeneMutation;
    ConstructorMutationRate constructorMutation1;
    ConstructorMutationRate constructorMutation2;
};
static_assert(sizeof(MutationRates) == 49 * sizeof(float));

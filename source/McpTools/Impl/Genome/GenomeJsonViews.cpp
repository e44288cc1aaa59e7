#include "GenomeJsonViews.h"

#include <utility>

#include "Persister/Interface/SerializerService.h"

namespace
{
    NeuralNetGenomeDesc const& getEmptyNeuralNetwork()
    {
        static NeuralNetGenomeDesc const result{._weights = {}, ._biases = {}, ._activationFunctions = {}, ._connectionWeights = {}};
        return result;
    }
}

boost::json::value serializeGenomeHeader(GenomeDesc& genome)
{
    auto genes = std::move(genome._genes);
    genome._genes.clear();
    boost::json::object result;
    try {
        result = SerializerService::get().serializeGenomeToJson(genome, false);
    } catch (...) {
        genome._genes = std::move(genes);
        throw;
    }
    genome._genes = std::move(genes);
    removeMember(result, "genes");
    removeMember(result, "id");
    return result;
}

boost::json::value serializeGeneHeader(GeneDesc& gene)
{
    auto nodes = std::move(gene._nodes);
    gene._nodes.clear();
    boost::json::object result;
    try {
        result = SerializerService::get().serializeGeneToJson(gene, false);
    } catch (...) {
        gene._nodes = std::move(nodes);
        throw;
    }
    gene._nodes = std::move(nodes);
    removeMember(result, "nodes");
    return result;
}

boost::json::value serializeNode(NodeDesc const& node, bool withNeuralNetwork)
{
    if (withNeuralNetwork) {
        return SerializerService::get().serializeNodeToJson(node, false);
    }
    auto withoutNetwork = node;
    withoutNetwork._neuralNetwork = getEmptyNeuralNetwork();
    auto result = SerializerService::get().serializeNodeToJson(withoutNetwork, false);
    removeMember(result, "neuralNetwork");
    return result;
}

bool mayReachNeuralNetwork(JsonPath const& path)
{
    auto const& segments = path.getSegments();
    return segments.empty() || segments.front().type != JsonPath::SegmentType::Field || segments.front().name == "neuralNetwork";
}

void removeMember(boost::json::object& object, std::string_view key)
{
    if (!object.contains(key)) {
        return;
    }
    boost::json::object result;
    result.reserve(object.size() - 1);
    for (auto& member : object) {
        if (member.key() != key) {
            result.emplace(member.key(), std::move(member.value()));
        }
    }
    object = std::move(result);
}

/*
 * Produces the JSON of a single level of a genome by emptying the part that does not belong to it,
 * running the serializer and removing the leftover member. Headers take their child list out of
 * the caller's object and restore it, so that object must not be read elsewhere during the call,
 * whereas serializeNode works on a copy.
 */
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

    // Serializes with the children taken out, so that they are neither copied nor written, and puts them back
    // also when serializing fails.
    template <typename Children, typename Serialize>
    boost::json::object serializeWithoutChildren(Children& children, Serialize const& serialize)
    {
        // The explicit clear guarantees an empty list for the serializer, whatever state the move
        // leaves behind.
        auto takenOut = std::move(children);
        children.clear();
        try {
            auto result = serialize();
            children = std::move(takenOut);
            return result;
        } catch (...) {
            children = std::move(takenOut);
            throw;
        }
    }
}

boost::json::value serializeGenomeHeader(GenomeDesc& genome)
{
    auto result = serializeWithoutChildren(genome._genes, [&] { return SerializerService::get().serializeGenomeToJson(genome, false); });
    removeMember(result, "genes");
    removeMember(result, "id");
    return result;
}

boost::json::value serializeGeneHeader(GeneDesc& gene)
{
    auto result = serializeWithoutChildren(gene._nodes, [&] { return SerializerService::get().serializeGeneToJson(gene, false); });
    removeMember(result, "nodes");
    return result;
}

boost::json::value serializeNode(NodeDesc const& node, bool withNeuralNetwork)
{
    if (withNeuralNetwork) {
        return SerializerService::get().serializeNodeToJson(node, false);
    }
    // The network is emptied before serializing so that its numbers are never turned into JSON;
    // removing the member afterwards also hides the empty remainder.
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
    // The early return above ensures at least one member, so the subtraction cannot wrap around.
    result.reserve(object.size() - 1);
    for (auto& member : object) {
        if (member.key() != key) {
            result.emplace(member.key(), std::move(member.value()));
        }
    }
    object = std::move(result);
}

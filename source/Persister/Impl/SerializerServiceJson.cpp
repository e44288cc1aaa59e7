/*
 * Converts single descriptions, from a whole object down to a node, to and from JSON objects and
 * produces schemas for objects and genomes. The public methods differ only in the description type
 * and forward to three templates, which fix the serializer options. Loading goes through a
 * temporary, so the caller's description is replaced only once reading has finished.
 */
#include "Persister/Interface/SerializerService.h"

#include "Persister/Impl/Json/JsonDescriptions.h"

// The JSON entry points hand the work to the JSON serializer; its errors reach the caller.
namespace
{
    template <typename Desc>
    boost::json::object saveToJson(Desc const& desc, bool omitDefaults)
    {
        // The caller decides only about defaults; allAlternatives stays off because real data is
        // written here, in contrast to getSchema.
        return cereal::saveDescToJson(desc, JsonSerializationOptions{.omitDefaults = omitDefaults, .allAlternatives = false}, "");
    }

    // Without patch the result starts from a default description (a default object draws a fresh id).
    template <typename Desc>
    void loadFromJson(Desc& desc, boost::json::value const& value, bool patch)
    {
        // Reading works on a separate object, so if the loader throws, desc keeps its former
        // value. With patch the copy starts from the caller's values.
        Desc result = patch ? desc : Desc();
        cereal::loadDescFromJson(value, result, "", patch);
        desc = std::move(result);
    }

    template <typename Desc>
    boost::json::object getSchema()
    {
        // The sample is a default description, so omitting defaults would drop the very fields
        // that the schema has to show.
        return cereal::saveDescToJson(Desc(), JsonSerializationOptions{.omitDefaults = false, .allAlternatives = true}, "");
    }
}

boost::json::object SerializerService::serializeObjectToJson(ObjectDesc const& object, bool omitDefaults) const
{
    return saveToJson(object, omitDefaults);
}

boost::json::object SerializerService::serializeEnergyToJson(EnergyDesc const& energy, bool omitDefaults) const
{
    return saveToJson(energy, omitDefaults);
}

boost::json::object SerializerService::serializeCreatureToJson(CreatureDesc const& creature, bool omitDefaults) const
{
    return saveToJson(creature, omitDefaults);
}

boost::json::object SerializerService::serializeGenomeToJson(GenomeDesc const& genome, bool omitDefaults) const
{
    return saveToJson(genome, omitDefaults);
}

boost::json::object SerializerService::serializeGeneToJson(GeneDesc const& gene, bool omitDefaults) const
{
    return saveToJson(gene, omitDefaults);
}

boost::json::object SerializerService::serializeNodeToJson(NodeDesc const& node, bool omitDefaults) const
{
    return saveToJson(node, omitDefaults);
}

// With patch set, object is input as well as output; without it, its old content has no influence
// on the result.
void SerializerService::deserializeObjectFromJson(ObjectDesc& object, boost::json::value const& value, bool patch) const
{
    loadFromJson(object, value, patch);
}

void SerializerService::deserializeEnergyFromJson(EnergyDesc& energy, boost::json::value const& value, bool patch) const
{
    loadFromJson(energy, value, patch);
}

void SerializerService::deserializeCreatureFromJson(CreatureDesc& creature, boost::json::value const& value, bool patch) const
{
    loadFromJson(creature, value, patch);
}

void SerializerService::deserializeGenomeFromJson(GenomeDesc& genome, boost::json::value const& value, bool patch) const
{
    loadFromJson(genome, value, patch);
}

void SerializerService::deserializeGeneFromJson(GeneDesc& gene, boost::json::value const& value, bool patch) const
{
    loadFromJson(gene, value, patch);
}

void SerializerService::deserializeNodeFromJson(NodeDesc& node, boost::json::value const& value, bool patch) const
{
    loadFromJson(node, value, patch);
}

boost::json::object SerializerService::getObjectJsonSchema() const
{
    // The type is spelled out because getSchema has no parameter to deduce it from.
    return getSchema<ObjectDesc>();
}

boost::json::object SerializerService::getGenomeJsonSchema() const
{
    return getSchema<GenomeDesc>();
}

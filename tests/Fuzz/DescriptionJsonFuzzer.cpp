#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include <boost/json.hpp>

#include "Persister/Interface/SerializerService.h"

// JSON descriptions as the agent tools receive them: one value tried as every kind of description, from
// defaults and as a patch.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    boost::json::parse_options options;
    options.max_depth = 32;
    boost::system::error_code error;
    auto value = boost::json::parse(std::string_view(reinterpret_cast<char const*>(data), size), error, {}, options);
    if (error) {
        return 0;
    }
    auto const& serializer = SerializerService::get();
    auto tryLoad = [&](auto&& load) {
        try {
            load();
        } catch (std::exception const&) {
        }
    };
    for (bool patch : {false, true}) {
        tryLoad([&] {
            ObjectDesc object;
            serializer.deserializeObjectFromJson(object, value, patch);
        });
        tryLoad([&] {
            EnergyDesc energy;
            serializer.deserializeEnergyFromJson(energy, value, patch);
        });
        tryLoad([&] {
            CreatureDesc creature;
            serializer.deserializeCreatureFromJson(creature, value, patch);
        });
        tryLoad([&] {
            GenomeDesc genome;
            serializer.deserializeGenomeFromJson(genome, value, patch);
        });
    }
    return 0;
}

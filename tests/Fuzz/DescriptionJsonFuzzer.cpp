/*
 * Parses the input as JSON once and hands the value to the loaders for objects, energies,
 * creatures and genomes. Exceptions of a loader count as a normal refusal, so only crashes and the
 * like are findings.
 */
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include <boost/json.hpp>

#include "Persister/Interface/SerializerService.h"

// JSON descriptions as the agent tools receive them: one value tried as every kind of description, from
// defaults and as a patch.
namespace
{
    template <typename Desc>
    void tryLoad(void (SerializerService::*load)(Desc&, boost::json::value const&, bool) const, boost::json::value const& value)
    {
        // Each round has its own try block and a fresh description, so a refusal in the first does
        // not skip or affect the second.
        for (bool patch : {false, true}) {
            try {
                Desc desc;
                (SerializerService::get().*load)(desc, value, patch);
            } catch (std::exception const&) {
            }
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    boost::json::parse_options options;
    // Deeper nesting ends as a parse error, and such input is skipped below.
    options.max_depth = 32;
    boost::system::error_code error;
    auto value = boost::json::parse(std::string_view(reinterpret_cast<char const*>(data), size), error, {}, options);
    if (error) {
        return 0;
    }
    tryLoad(&SerializerService::deserializeObjectFromJson, value);
    tryLoad(&SerializerService::deserializeEnergyFromJson, value);
    tryLoad(&SerializerService::deserializeCreatureFromJson, value);
    tryLoad(&SerializerService::deserializeGenomeFromJson, value);
    return 0;
}

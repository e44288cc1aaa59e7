#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "Data/Parameters/ParametersParser.h"
#include "Data/Parameters/ParametersValidationService.h"

// The JSON text of a parameter file or of the parameters inside a simulation file, decoded and clamped as a
// load does.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    try {
        auto parameters = ParametersParser::get().decodeFromJsonString(std::string(reinterpret_cast<char const*>(data), size));
        ParametersValidationService::get().clampToSpec({1000, 1000}, parameters);
    } catch (std::exception const&) {
    }
    return 0;
}

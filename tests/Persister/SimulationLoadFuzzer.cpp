#include <cstddef>
#include <cstdint>
#include <string>

#include "Persister/Interface/SerializerService.h"

// Feeds arbitrary bytes to the simulation and genome loaders: they must fail cleanly, never crash,
// hang or allocate far beyond what the input can hold.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    std::string const input(reinterpret_cast<char const*>(data), size);
    SimulationDesc simulation;
    SerializerService::get().deserializeSimulationFromString(simulation, input);
    GenomeDesc genome;
    SerializerService::get().deserializeGenomeFromString(genome, input);
    return 0;
}

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Compiles one stage (Vulkan stage flag: vertex, geometry, fragment or compute) to SPIR-V 1.5 for Vulkan 1.3.
// Throws std::runtime_error with glslang's log on failure.
std::vector<uint32_t> compileGlslToSpirv(uint32_t stage, std::string const& source);

#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// The first free name of prefix + grouped time step (+ "-n" for n = 1 to 99) + ".sim" in the folder. Probes
// only, reserves nothing. Throws std::filesystem::filesystem_error when the folder cannot be probed or all
// 100 names are taken, so a save never replaces an existing savepoint, and when the prefix holds a "/".
std::filesystem::path makeUniqueSimulationPath(std::filesystem::path const& folder, std::string const& prefix, uint64_t timestep);

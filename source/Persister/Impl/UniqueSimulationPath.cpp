#include "UniqueSimulationPath.h"

#include "Base/StringHelper.h"

namespace fs = std::filesystem;

fs::path makeUniqueSimulationPath(fs::path const& folder, std::string const& prefix, uint64_t timestep)
{
    auto base = prefix + StringHelper::formatInteger(timestep, '_');
    for (int n = 0; n < 100; ++n) {
        auto path = folder / fs::path(base + (n == 0 ? std::string() : "-" + std::to_string(n)) + ".sim");
        std::error_code error;
        auto exists = fs::exists(path, error);
        if (error) {
            throw fs::filesystem_error("exists", path, error);
        }
        if (!exists) {
            return path;
        }
    }
    throw fs::filesystem_error("exists", folder / fs::path(base + ".sim"), std::make_error_code(std::errc::file_exists));
}

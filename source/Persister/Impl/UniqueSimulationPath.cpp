#include "UniqueSimulationPath.h"

#include "Base/StringHelper.h"

namespace fs = std::filesystem;

fs::path makeUniqueSimulationPath(fs::path const& folder, std::string const& prefix, uint64_t timestep)
{
    auto base = prefix + StringHelper::formatInteger(timestep, '_');
    // The prefix may come from outside; a separator in it would place the file in another folder.
    if (base.find('/') != std::string::npos) {
        throw fs::filesystem_error("name prefix with a separator", folder / fs::path(base), std::make_error_code(std::errc::invalid_argument));
    }
    for (int n = 0; n < 100; ++n) {
        auto name = base;
        if (n > 0) {
            name += '-';
            name += std::to_string(n);
        }
        name += ".sim";
        auto path = folder / fs::path(name);
        // Any entry takes the name: a dangling link too, which a save would follow to a file elsewhere.
        std::error_code error;
        auto exists = fs::exists(fs::symlink_status(path, error));
        if (error && error != std::errc::no_such_file_or_directory) {
            throw fs::filesystem_error("exists", path, error);
        }
        if (!exists) {
            return path;
        }
    }
    throw fs::filesystem_error("exists", folder / fs::path(base + ".sim"), std::make_error_code(std::errc::file_exists));
}

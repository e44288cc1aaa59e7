/*
 * Builds the paths and exception texts for faulty JSON input; an empty path adds neither a leading
 * dot nor a quoted prefix.
 */
#include "Persister/Impl/Json/JsonPaths.h"

#include <stdexcept>

std::string joinJsonPath(std::string const& path, std::string const& name)
{
    return path.empty() ? name : path + "." + name;
}

std::string getJsonElementPath(std::string const& path, size_t index)
{
    return path + "[" + std::to_string(index) + "]";
}

void throwJsonInputError(std::string const& path, std::string const& message)
{
    throw std::invalid_argument(path.empty() ? message : "'" + path + "': " + message);
}

#pragma once

#include <cstddef>
#include <string>

// Paths in JSON input errors: dotted field names with "[i]" for array elements, empty at the top.
std::string joinJsonPath(std::string const& path, std::string const& name);
std::string getJsonElementPath(std::string const& path, size_t index);

// Throws std::invalid_argument "'path': message", or the bare message at the top.
[[noreturn]] void throwJsonInputError(std::string const& path, std::string const& message);

#pragma once

#include <string>
#include <vector>

// " To find memory for the save, kivo gave up the flashback.", to follow the answer of a task that found no memory, whether
// it was done or refused ("the save", "the upload", "the world"): what was given up is gone either way; empty where it gave
// up nothing.
std::string describeCopiesGivenUp(std::vector<std::string> const& copies, std::string const& task = "the save");

#pragma once

#include <filesystem>
#include <string>

// What a file handed to a loading tool holds, told from its beginning before the whole file is read, so that
// an agent learns that it chose the wrong file instead of losing its world to it. Only regular files are
// looked into (opening a FIFO would wait for a writer); everything else is left to the reader. The reasons are
// the serializer's, which name the file.

// Fails unless the file is a simulation file.
void requireSimulationFile(std::filesystem::path const& path);

// Why a genome could not be read from the file; called right after the failed read, whose reason it names. The
// text is the path as the agent wrote it.
std::string describeUnreadableGenomeFile(std::filesystem::path const& path, std::string const& text);

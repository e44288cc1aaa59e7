#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Data/Description/GenomeDesc.h"

// A genome of the editor that differs from its save point, as an ending of the program keeps it.
struct UnsavedGenome
{
    GenomeDesc genome;
    GenomeDesc savedGenome;
};

// The folder in which an ending of the program keeps the editor's unsaved genomes for the next start: the n-th
// genome is "unsaved genome n.genome" beside its save point "unsaved genome n save point.genome".
namespace UnsavedGenomeFiles
{
    struct ReadResult
    {
        std::vector<UnsavedGenome> genomes;
        // One sentence per file that could not be read; such a file is renamed aside so that no later write
        // replaces it.
        std::vector<std::string> problems;
    };

    // Replaces the genomes the folder held; an empty list leaves none. Throws KivoException naming the file that
    // could not be written.
    void write(std::filesystem::path const& folder, std::vector<UnsavedGenome> const& genomes);
    ReadResult read(std::filesystem::path const& folder);

    inline std::string const UnreadableSuffix = ".unreadable";
}

#pragma once

#include <deque>
#include <functional>
#include <string>
#include <unordered_set>

// Random names for new simulations and genomes. Keeps the last 20 proposals (of both kinds) so that no name
// is proposed twice in a row within them. Main thread only: the list of recent names has no lock.
class NameGeneratorService
{
public:
    static NameGeneratorService& get();

    NameGeneratorService(NameGeneratorService const&) = delete;
    NameGeneratorService& operator=(NameGeneratorService const&) = delete;

    std::string createSimulationName();
    // Avoids the names in use where possible.
    std::string createGenomeName(std::unordered_set<std::string> const& namesInUse);

    // Up to 20 candidates; the 20th is taken even when it is rejected.
    std::string generateUniqueName(std::function<std::string()> const& candidateGenerator, std::unordered_set<std::string> const& namesToAvoid);

    // Genus prefix and suffix joined so that vowels and consonants alternate at the seam ("y" is a vowel).
    static std::string joinGenusParts(std::string const& prefix, std::string const& suffix);

private:
    NameGeneratorService() = default;

    std::deque<std::string> _recentNames;
};

/*
 * Builds random names from word tables and tries not to repeat them. The two create methods each
 * hand a candidate function to generateUniqueName, which draws until a name is neither excluded by
 * the caller nor among the recent ones. Both kinds of name share one list of recent names, so each
 * kind pushes out entries of the other.
 */
#include "NameGeneratorService.h"

#include <algorithm>

#include "NameGeneratorWords.h"
#include "NumberGenerator.h"

namespace
{
    constexpr int MaxCandidates = 20;
    constexpr size_t MaxRecentNames = 20;

    template <size_t Size>
    std::string randomEntry(std::array<std::string_view, Size> const& table)
    {
        return std::string(table[NumberGenerator::get().getRandomInt(static_cast<uint32_t>(Size))]);
    }

    // Here y counts as a vowel, and upper-case letters do not.
    bool isVowel(char c)
    {
        return std::string_view("aeiouy").find(c) != std::string_view::npos;
    }

    std::string createSimulationNameCandidate()
    {
        using namespace NameGeneratorWords;
        auto& generator = NumberGenerator::get();
        switch (generator.getRandomInt(4)) {
        case 0: {
            // Each draw has its own statement because the operands of + have no guaranteed order
            // of evaluation; merging them could change which word gets which random number.
            auto theme = randomEntry(ThemeWords);
            auto place = randomEntry(PlaceWords);
            return place + " of " + theme;
        }
        case 1: {
            auto place = randomEntry(PlaceWords);
            auto digit = generator.getRandomIntInRange(1, 9);
            auto letter = randomEntry(GreekLetters);
            return letter + "-" + std::to_string(digit) + " " + place;
        }
        case 2:
            return "Project " + randomEntry(ThemeWords);
        default: {
            auto place = randomEntry(PlaceWords);
            auto adjective = randomEntry(Adjectives);
            return adjective + " " + place;
        }
        }
    }

    std::string createGenomeNameCandidate()
    {
        using namespace NameGeneratorWords;
        auto epithet = randomEntry(SpeciesEpithets);
        auto prefix = randomEntry(GenusPrefixes);
        auto suffix = randomEntry(GenusSuffixes);
        return NameGeneratorService::joinGenusParts(prefix, suffix) + " " + epithet;
    }
}

NameGeneratorService& NameGeneratorService::get()
{
    static NameGeneratorService instance;
    return instance;
}

std::string NameGeneratorService::createSimulationName()
{
    return generateUniqueName(createSimulationNameCandidate, {});
}

std::string NameGeneratorService::createGenomeName(std::unordered_set<std::string> const& namesInUse)
{
    return generateUniqueName(createGenomeNameCandidate, namesInUse);
}

std::string
NameGeneratorService::generateUniqueName(std::function<std::string()> const& candidateGenerator, std::unordered_set<std::string> const& namesToAvoid)
{
    std::string name;
    // The tries are limited so that the loop ends even when every possible name is taken; the last
    // candidate is then returned although it is a repeat.
    for (int i = 0; i < MaxCandidates; ++i) {
        name = candidateGenerator();
        if (!namesToAvoid.contains(name) && std::find(_recentNames.begin(), _recentNames.end(), name) == _recentNames.end()) {
            break;
        }
    }
    // Remembers the name even if it is a repeat. The 21st entry pushes out the oldest, whose name
    // may then come again.
    _recentNames.emplace_back(name);
    if (_recentNames.size() > MaxRecentNames) {
        _recentNames.pop_front();
    }
    return name;
}

// Avoids two vowels or two consonants at the joint: "Bacta" and "ella" give "Bactella", "Bact" and
// "nella" give "Bactonella", and "Bact" and "ella" are joined as they are.
std::string NameGeneratorService::joinGenusParts(std::string const& prefix, std::string const& suffix)
{
    if (prefix.empty() || suffix.empty()) {
        return prefix + suffix;
    }
    auto lastIsVowel = isVowel(prefix.back());
    auto firstIsVowel = isVowel(suffix.front());
    if (lastIsVowel && firstIsVowel) {
        return prefix.substr(0, prefix.size() - 1) + suffix;
    }
    if (!lastIsVowel && !firstIsVowel) {
        return prefix + "o" + suffix;
    }
    return prefix + suffix;
}

/*
 * Tests the generator of simulation and genome names: how genus parts are joined, which patterns
 * names follow, and how names in use or given recently are avoided. The service is shared by the
 * whole process and remembers recent names across calls and tests. Expected names are derived from
 * the same word tables that the header provides, so the tests follow changes to the tables.
 */
#include <regex>
#include <set>
#include <unordered_set>

#include <gtest/gtest.h>

#include "Base/NameGeneratorService.h"
#include "Base/NameGeneratorWords.h"

namespace
{
    NameGeneratorService& service = NameGeneratorService::get();

    // Builds a regex group from a word table, for example "(a|b)" from a and b. The words go in
    // unescaped, so they must not contain characters with a special meaning in a regex.
    template <size_t Size>
    std::string alternatives(std::array<std::string_view, Size> const& table)
    {
        std::string result = "(";
        for (auto const& word : table) {
            // Longer than the opening bracket means that a word is already there and needs a
            // separator.
            if (result.size() > 1) {
                result += '|';
            }
            result += word;
        }
        result += ')';
        return result;
    }

    // Joins each prefix with each suffix and epithet, giving the full set of possible genome
    // names. Combinations that happen to join to the same name are counted once.
    std::unordered_set<std::string> allGenomeNames()
    {
        using namespace NameGeneratorWords;
        std::unordered_set<std::string> result;
        for (auto prefix : GenusPrefixes) {
            for (auto suffix : GenusSuffixes) {
                auto genus = NameGeneratorService::joinGenusParts(std::string(prefix), std::string(suffix));
                for (auto epithet : SpeciesEpithets) {
                    result.insert(genus + " " + std::string(epithet));
                }
            }
        }
        return result;
    }
}

TEST(NameGeneratorServiceTests, genusPartsAlternateVowelsAndConsonants)
{
    struct Case
    {
        const char* prefix;
        const char* suffix;
        const char* genus;
    };
    // Where two vowels would meet, the prefix loses its last one (Batho + ura), with y counted as
    // a vowel (Brachy + aria). Where two consonants would meet, an o is put between them (Derm +
    // cola). Otherwise the parts are joined as they are.
    for (auto const& [prefix, suffix, genus] : {
             Case{"Anis", "alis", "Anisalis"},
             Case{"Batho", "ura", "Bathura"},
             Case{"Brachy", "aria", "Bracharia"},
             Case{"Derm", "cola", "Dermocola"},
             Case{"Acantho", "alis", "Acanthalis"},
             Case{"Anis", "cera", "Anisocera"},
             Case{"Acantho", "cera", "Acanthocera"},
         }) {
        EXPECT_EQ(genus, NameGeneratorService::joinGenusParts(prefix, suffix));
    }
}

TEST(NameGeneratorServiceTests, simulationNamesFollowTheirPatterns)
{
    using namespace NameGeneratorWords;
    auto theme = alternatives(ThemeWords);
    auto place = alternatives(PlaceWords);
    // Four whole patterns separated by top-level bars; regex_match demands that the entire name
    // fits one of them.
    std::regex pattern(
        place + " of " + theme + "|" + alternatives(GreekLetters) + "-[1-9] " + place + "|Project " + theme + "|" + alternatives(Adjectives) + " " + place);
    for (int i = 0; i < 200; ++i) {
        auto name = service.createSimulationName();
        EXPECT_TRUE(std::regex_match(name, pattern)) << name;
    }
}

TEST(NameGeneratorServiceTests, lastTwentyNamesDiffer)
{
    std::vector<std::string> names;
    for (int i = 0; i < 21; ++i) {
        // Both kinds of names take turns, so the test also requires that a genome name does not
        // repeat a recent simulation name.
        names.emplace_back(i % 2 == 0 ? service.createSimulationName() : service.createGenomeName({}));
    }
    // Skips the first of the 21 names, since only the latest 20 have to differ.
    std::set<std::string> lastTwenty(names.begin() + 1, names.end());
    EXPECT_EQ(20u, lastTwenty.size());
}

TEST(NameGeneratorServiceTests, twentiethCandidateIsTakenAndRemembered)
{
    int calls = 0;
    // The first two candidates are in use, so the third is the first acceptable one.
    auto name = service.generateUniqueName([&] { return "taken " + std::to_string(++calls); }, {"taken 1", "taken 2"});
    EXPECT_EQ("taken 3", name);

    calls = 0;
    name = service.generateUniqueName(
        [&] {
            ++calls;
            return std::string("always the same");
        },
        {"always the same"});
    // With no acceptable candidate the search ends after 20 tries and returns the last one
    // although it is in use, so a call cannot loop forever.
    EXPECT_EQ(20, calls);
    EXPECT_EQ("always the same", name);

    // Now a recent name: it is skipped.
    int next = 0;
    name = service.generateUniqueName([&] { return ++next == 1 ? std::string("always the same") : std::string("fresh"); }, {});
    EXPECT_EQ("fresh", name);
}

TEST(NameGeneratorServiceTests, genomeNamesAvoidNamesInUseWherePossible)
{
    auto all = allGenomeNames();
    std::unordered_set<std::string> inUse(all.begin(), all.end());
    // Each possible name is in use, so this has to fall back to one of them.
    auto name = service.createGenomeName(inUse);
    EXPECT_TRUE(all.contains(name)) << name;
    // The first candidate is the name just returned. The set of names in use is empty, so only the
    // memory of recent names can reject it and lead to "other".
    EXPECT_EQ(
        "other",
        service.generateUniqueName(
            [&, first = true]() mutable {
                auto result = first ? name : std::string("other");
                first = false;
                return result;
            },
            {}))
        << "the accepted name is recorded as recent";

    // Every proposal is built from the word tables.
    for (int i = 0; i < 50; ++i) {
        auto genome = service.createGenomeName({});
        EXPECT_TRUE(all.contains(genome)) << genome;
    }
}

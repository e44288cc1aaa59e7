/*
 * Builds the sentence in two steps: the names are split into named and unnamed genomes, then
 * joined into one subject, with a separate form for a single genome.
 */
#include "UnsavedGenomesText.h"

#include "Base/StringHelper.h"

namespace
{
    constexpr size_t MaxNamedGenomes = 5;
}

// A genome without a name is told as unnamed rather than as "": the named genomes come first, the unnamed ones are
// counted.
std::string UnsavedGenomesText::describe(std::vector<std::string> const& names, std::string const& sentenceEnding)
{
    if (names.empty()) {
        return "";
    }
    std::vector<std::string> named;
    size_t numUnnamed = 0;
    for (auto const& name : names) {
        if (name.empty()) {
            ++numUnnamed;
        } else {
            named.push_back(name);
        }
    }
    if (names.size() == 1) {
        auto subject = named.empty() ? std::string("The unnamed genome") : "The genome \"" + named.front() + "\"";
        return subject + " has unsaved changes" + sentenceEnding;
    }
    std::vector<std::string> shown;
    for (size_t i = 0; i < named.size() && i < MaxNamedGenomes; ++i) {
        shown.push_back("\"" + named[i] + "\"");
    }
    // With 9 named and 2 unnamed genomes the list holds five quoted names, "4 other genomes" and
    // "2 unnamed genomes".
    if (named.size() > MaxNamedGenomes) {
        shown.push_back(StringHelper::formatCount(named.size() - MaxNamedGenomes, "other genome", "other genomes"));
    }
    if (numUnnamed > 0) {
        shown.push_back(StringHelper::formatCount(numUnnamed, "unnamed genome", "unnamed genomes"));
    }
    // At least two names came in, so without a named one the list holds exactly the unnamed count:
    // "3 unnamed genomes have unsaved changes", without "The genomes".
    auto subject = named.empty() ? shown.front() : "The genomes " + StringHelper::joinWithAnd(shown);
    return subject + " have unsaved changes" + sentenceEnding;
}

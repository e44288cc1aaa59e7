#include "UnsavedGenomesText.h"

#include "Base/StringHelper.h"

namespace
{
    constexpr size_t MaxNamedGenomes = 5;
}

std::string UnsavedGenomesText::describe(std::vector<std::string> const& names, std::string const& sentenceEnding)
{
    if (names.empty()) {
        return "";
    }
    std::vector<std::string> shown;
    for (size_t i = 0; i < names.size() && i < MaxNamedGenomes; ++i) {
        shown.push_back("\"" + names[i] + "\"");
    }
    if (names.size() > MaxNamedGenomes) {
        shown.push_back(StringHelper::formatCount(names.size() - MaxNamedGenomes, "other genome", "other genomes"));
    }
    if (names.size() == 1) {
        return "The genome " + shown.front() + " has unsaved changes" + sentenceEnding;
    }
    return "The genomes " + StringHelper::joinWithAnd(shown) + " have unsaved changes" + sentenceEnding;
}

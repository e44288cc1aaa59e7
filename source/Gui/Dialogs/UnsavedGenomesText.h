#pragma once

#include <string>
#include <vector>

// How the questions before closing genome tabs or the program name the genomes with unsaved changes: the
// first few by name and the rest as a count, so that a long list leaves the dialog's buttons in view.
namespace UnsavedGenomesText
{
    // "The genome "A" has unsaved changes" or "The genomes "A", "B", ... and 4 other genomes have unsaved
    // changes", followed by the sentence's ending; empty for no names. An empty name is an unnamed genome: "The unnamed
    // genome has unsaved changes", "The genomes "A" and 2 unnamed genomes have unsaved changes".
    std::string describe(std::vector<std::string> const& names, std::string const& sentenceEnding);
}

#pragma once

#include <string>
#include <vector>

// A tool button of the edit dock: the tool number, the glyph of the toolbar's icon font and the tool's name.
struct EditToolEntry
{
    int toolId = 0;
    std::string iconGlyph;
    std::string label;
};

// The dock's tool buttons in two groups, left to right.
std::vector<std::vector<EditToolEntry>> const& getEditToolTable();

// The label of the tool; the first entry's label for a number that no entry has.
std::string const& getEditToolLabel(int toolId);

#pragma once

#include <string>
#include <vector>

// What a cell's function or constructor reads from (inputLabel) and writes into (outputLabel) one of the
// cell's signal channels; an empty label means no use in that direction.
struct SignalChannelLabel
{
    int channel = 0;  // 0 to 7
    std::string inputLabel;
    std::string outputLabel;

    bool operator==(SignalChannelLabel const&) const = default;
};

// One user of signal channels (the cell function or the constructor) with its labelled channels, ascending.
struct CellFunctionModule
{
    std::string name;
    std::vector<SignalChannelLabel> labels;

    bool operator==(CellFunctionModule const&) const = default;
};

#pragma once

#include <string>
#include <vector>

#include <boost/property_tree/ptree.hpp>

#include "Base/JsonParser.h"
#include "Data/Parameters/ParametersSpec.h"

// Turns a whole parameter set into the key/value tree and JSON text of parameter files and of the parameters
// inside simulation files, and back. It walks the specification, so every parameter the specification knows
// is stored under "Simulation parameters.<group>.<entry>[.<alternative>.<entry>...].<location>.<value>".
// Reading starts from defaults and takes whatever it finds; missing values keep their defaults, values of
// another type are an error naming the key.
class ParametersParser
{
public:
    static ParametersParser const& get();

    boost::property_tree::ptree encode(SimulationParameters const& parameters) const;
    SimulationParameters decode(boost::property_tree::ptree tree) const;  // location ids are assigned afresh

    std::string encodeToJsonString(SimulationParameters const& parameters) const;
    // Throws std::runtime_error for malformed JSON, a text beyond the size or value budget, a text that is no
    // object with a "Simulation parameters" object, a version that is no version or a newer one, counts of
    // layers or sources beyond their capacities, and a value of another type. A text that an earlier version cut
    // inside its last character is read without it where the caller takes the sentence that says so into
    // corrections, and refused otherwise; a longer text than its field holds is cut at its last whole character.
    SimulationParameters decodeFromJsonString(std::string const& text, std::vector<std::string>* corrections = nullptr) const;

private:
    ParametersParser() = default;

    void encodeDecode(boost::property_tree::ptree& tree, SimulationParameters& parameters, ParserTask task) const;
    void encodeDecodeEntries(
        boost::property_tree::ptree& tree,
        SimulationParameters& parameters,
        SimulationParameters& defaults,
        std::string const& listKey,
        ParserTask task,
        std::vector<ParameterSpec> const& specs) const;

    template <typename ValueSpec>
    void encodeDecodeLocation(
        boost::property_tree::ptree& tree,
        SimulationParameters& parameters,
        SimulationParameters& defaults,
        int orderNumber,
        ValueSpec const& valueSpec,
        ParserTask task,
        std::string const& key) const;
};

#pragma once

#include <string>
#include <vector>

#include <boost/property_tree/ptree.hpp>

#include "Base/JsonParser.h"
#include "Data/Parameters/ParametersSpec.h"

// Turns a whole parameter set into the key/value tree and JSON text of parameter files and of the parameters
// inside simulation files, and back. It walks the specification, so every parameter the specification knows
// is stored under "Simulation parameters.<group>.<entry>[.<alternative>.<entry>...].<location>.<value>".
// Reading starts from defaults and takes whatever it finds; missing or unreadable values keep their defaults.
class ParametersParser
{
public:
    static ParametersParser const& get();

    boost::property_tree::ptree encode(SimulationParameters const& parameters) const;
    SimulationParameters decode(boost::property_tree::ptree tree) const;  // location ids are assigned afresh

    std::string encodeToJsonString(SimulationParameters const& parameters) const;
    SimulationParameters decodeFromJsonString(std::string const& text) const;  // malformed JSON throws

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

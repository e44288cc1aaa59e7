#pragma once

#include <string_view>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "Data/Description/GenomeDesc.h"

#include "JsonPath.h"

// The JSON views of one level that conditions, edit paths, patches and summary fields work on. A level never
// contains the level below it: the genome header has no "genes" (and no "id"), the gene header no "nodes".
// The child list is moved out while the header is written and put back, so the cost does not grow with it;
// the description is unchanged on return.
boost::json::value serializeGenomeHeader(GenomeDesc& genome);
boost::json::value serializeGeneHeader(GeneDesc& gene);
// The neural network holds far more numbers than the rest of a node; it is left out unless asked for.
boost::json::value serializeNode(NodeDesc const& node, bool withNeuralNetwork);

// Removes a member and keeps the order of the others (boost.json's erase moves the last member into the gap).
void removeMember(boost::json::object& object, std::string_view key);

// Whether a path relative to a node may reach its neural network: it is empty, starts with something other
// than a plain field name, or starts with the field "neuralNetwork".
bool mayReachNeuralNetwork(JsonPath const& path);

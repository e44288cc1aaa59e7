#pragma once

#include <cstdint>
#include <limits>

// Sizes shared by the descriptions, the transfer objects and the GPU records.
constexpr int MAX_OBJECT_CONNECTIONS = 6;     // also the number of connection weights of a neural network
constexpr int STANDARD_NEURONS_PER_CELL = 8;  // signal channels of a cell
constexpr int MEMORY_NEURONS_PER_CELL = 4;
constexpr int NEURAL_NET_OUTPUTS = 12;  // rows of the weight matrix, biases and activation functions
constexpr int NEURAL_NET_INPUTS = 16;   // columns of the weight matrix
constexpr int MAX_BRANCHES = 6;         // of a constructor
// Counts that descriptions hold in int32_t and the engine in uint32_t (ages, cell counts, generations, head
// updates): the engine stops them here rather than let them turn negative in a description.
constexpr uint32_t MAX_DESCRIBED_COUNT = std::numeric_limits<int32_t>::max();
